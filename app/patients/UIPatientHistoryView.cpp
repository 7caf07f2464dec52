/*
 * Builds one row per stored test of a patient and keeps three things in step: the table's rows,
 * the list myStressTests_ and the highlighted row selected_. setPatient renews all three. Each row
 * it makes reports back in two ways: its tapped signal leads to selectCell and on to the open
 * handler, and its own handler leads to removeCell. removeCell refuses a test the main screen has
 * open; otherwise it takes the row off the page first and then has Patient remove the record.
 */
#include "app/patients/UIPatientHistoryView.h"

#include "app/patients/ItemsScrollView.h"
#include "app/patients/PatientAlerts.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIPatientHistoryTableViewCell.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"

#include <QLabel>

namespace corvana {

namespace {

const QColor kSelectedColor = QColor::fromRgbF(0.96f, 0.99f, 0.98f);

} // namespace

UIPatientHistoryView::UIPatientHistoryView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    setGeometry(frame.toRect());
    SettingsSectionControls::makeWhite(this);
    nameLabel_ = new QLabel(tr("History"), this);
    nameLabel_->setGeometry(QRectF(112 * scale, 66 * scale, 800 * scale, 60 * scale).toRect());
    nameLabel_->setFont(StandardFonts::medium(48 * scale));
    nameLabel_->setStyleSheet(QStringLiteral("color: rgb(26, 54, 74); background: transparent;"));
    myTableView_ = new ItemsScrollView(ItemsScrollView::Arrangement::Rows, this);
    myTableView_->setGeometry(
        QRectF(80 * scale, 168 * scale, frame.width() - 140 * scale, frame.height() - 168 * scale).toRect());
    myTableView_->setItemSize(QSizeF(0, kRowHeight * scale));
}

QList<UIPatientHistoryTableViewCell*> UIPatientHistoryView::cells() const
{
    // The downcast needs no check, because setPatient is the one place that fills the table and it
    // puts in nothing but these cells.
    QList<UIPatientHistoryTableViewCell*> all;
    for (QWidget* item : myTableView_->items())
        all.append(static_cast<UIPatientHistoryTableViewCell*>(item));
    return all;
}

void UIPatientHistoryView::setPatient(Patient* patient)
{
    patient_ = patient;
    myStressTests_ = patient ? patient->myStressTests() : QList<StressTest*>();
    // The highlighted row belongs to the previous list; if it stayed remembered, the next tap
    // would recolour a row that is no longer shown.
    selected_ = nullptr;
    QList<QWidget*> rows;
    const QSizeF rowSize(myTableView_->viewport()->width(), kRowHeight * scale_);
    for (StressTest* test : myStressTests_) {
        auto* cell = new UIPatientHistoryTableViewCell(rowSize, scale_);
        cell->setStressTest(test);
        cell->setHandler([this](UIPatientHistoryTableViewCell* removed) { removeCell(removed); });
        connect(cell, &UIPatientHistoryTableViewCell::tapped, this, &UIPatientHistoryView::selectCell);
        rows.append(cell);
    }
    myTableView_->setItems(rows);
}

void UIPatientHistoryView::selectCell(UIPatientHistoryTableViewCell* cell)
{
    if (selected_)
        selected_->setBackgroundColor(Qt::white);
    selected_ = cell;
    cell->setBackgroundColor(QColor(QStringLiteral("#f6fcfc")));
    if (openHandler_)
        openHandler_(cell->stressTest());
}

void UIPatientHistoryView::removeCell(UIPatientHistoryTableViewCell* cell)
{
    // A cell that is not in the table gives a negative index, so a request for a row already taken
    // out ends here.
    const int index = myTableView_->indexOf(cell);
    if (index < 0)
        return;
    // Read before removeItem takes the cell out, because the list and the store still need the
    // test afterwards.
    StressTest* test = cell->stressTest();
    // The test on the main screen is still being recorded or reviewed from its record.
    if (PatientsMainScreen::isInUse(test)) {
        PatientAlerts::tell(tr("Warning"), tr("This test is open on the main screen and cannot be removed."));
        return;
    }
    if (selected_ == cell)
        selected_ = nullptr;
    myTableView_->removeItem(index);
    myStressTests_.removeAll(test);
    if (!Patient::removeStressTest(test))
        PatientAlerts::tell(tr("Warning"), tr("The removal of the test could not be saved."));
}

} // namespace corvana
