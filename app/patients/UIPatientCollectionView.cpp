/*
 * Sets up the patient grid by giving the items view one fixed tile size and making a tile whenever
 * asked for a cell.
 */
#include "app/patients/UIPatientCollectionView.h"

#include "app/patients/UIPatientCollectionViewCell.h"

namespace corvana {

namespace {

// Passed on as it is, not multiplied by the scale.
constexpr qreal kTileInsetPoints = 5;

} // namespace

UIPatientCollectionView::UIPatientCollectionView(const QRectF& frame, float scale, QWidget* parent)
    : PatientItemsView(Arrangement::Tiles, scale, parent)
{
    setGeometry(frame.toRect());
    setItemSize(QSizeF(UIPatientCollectionViewCell::kWidth * scale, UIPatientCollectionViewCell::kHeight * scale),
                kTileInsetPoints);
}

PatientCell* UIPatientCollectionView::makeCell()
{
    // The same size as the constructor sets for the items; the two must change together.
    return new UIPatientCollectionViewCell(
        QSizeF(UIPatientCollectionViewCell::kWidth * scale_, UIPatientCollectionViewCell::kHeight * scale_), scale_);
}

} // namespace corvana
