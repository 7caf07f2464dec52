/*
 * Builds a fixed strip of column captions once in its constructor; it keeps no state and does not
 * lay itself out again when resized.
 */
#include "app/patients/UIPatientHeaderTableViewCell.h"

#include "ecgtools/controls/StandardFonts.h"

#include <QLabel>

namespace corvana {

UIPatientHeaderTableViewCell::UIPatientHeaderTableViewCell(const QSizeF& size, float scale, QWidget* parent)
    : QWidget(parent)
{
    resize(size.toSize());
    // Lets clicks and drags pass through to whatever lies beneath the band.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgbF(0.97f, 0.98f, 0.98f));
    setPalette(p);
    // Left edges in design units. Every label is 500 wide, so some boxes overlap: Age runs from
    // 1126 to 1626, past ECG time at 1460. Their transparent background keeps a later label from
    // covering an earlier caption.
    const std::pair<qreal, QString> columns[] = {{190, tr("Name")},        {722, tr("Gender")},   {1126, tr("Age")},
                                                 {1460, tr("ECG time")},   {2160, tr("Exercise time")},
                                                 {2666, tr("Proposal")},   {3150, tr("Comment")}, {4122, tr("Operation")}};
    for (const auto& [x, text] : columns) {
        auto* label = new QLabel(text, this);
        label->setGeometry(QRectF(x * scale, 60 * scale, 500 * scale, 36 * scale).toRect());
        label->setFont(StandardFonts::regular(32 * scale));
        label->setStyleSheet(QStringLiteral("color: #1a364a; background: transparent;"));
    }
}

} // namespace corvana
