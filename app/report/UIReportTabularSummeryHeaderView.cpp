/*
 * Lays out the headings of the tabular summary as pairs of labels, a name above a separator line
 * and a unit below it. The constructor creates the labels with default texts and records each with
 * its column, and layOut places them from that record now and at each resize. setTest then
 * rewrites the texts that depend on the device type and the ST lead; the others stay as built.
 */
#include "app/report/UIReportTabularSummeryHeaderView.h"

#include "app/records/RecordedValues.h"
#include "app/records/StressTest.h"
#include "app/report/TabularScreenColumns.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {
constexpr int64_t kTreadmill = 1;
using Col = TabularScreenColumns;
} // namespace

// Until a test is bound the header reads as for a load device, with "V5 mV" under ST. A widget not
// yet shown gets its resize event only when it is shown, so layOut is called here directly, and
// last, because it needs the separator as well as the labels.
UIReportTabularSummeryHeaderView::UIReportTabularSummeryHeaderView(const QRectF& frame, float scale, uint32_t stUnit,
                                                                   QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , stUnit_(stUnit)
{
    setGeometry(frame.toRect());
    SettingsSectionControls::makeWhite(this);
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    addLabel(Col::Phase, tr("Phase"), false, left);
    addLabel(Col::Stage, tr("Stress"), false, left);
    addLabel(Col::Time, tr("Time"), false, centre);
    addLabel(Col::Time, QStringLiteral("mm:ss"), true, centre);
    // Only the labels whose text setTest changes are kept in members; the rest are reached through
    // labels_ alone.
    speedOrLoadLabel_ = addLabel(Col::Load, tr("Load"), false, centre);
    speedOrLoadUnitLabel_ = addLabel(Col::Load, QString(), true, centre);
    slopeOrRPMLabel_ = addLabel(Col::Grade, tr("RPM"), false, centre);
    slopeOrRPMUnitLabel_ = addLabel(Col::Grade, QStringLiteral("/min"), true, centre);
    addLabel(Col::Met, tr("Workload"), false, centre);
    addLabel(Col::Met, QStringLiteral("METs"), true, centre);
    addLabel(Col::HR, tr("HR"), false, centre);
    addLabel(Col::HR, QStringLiteral("bpm"), true, centre);
    addLabel(Col::BP, tr("BP"), false, centre);
    addLabel(Col::BP, QStringLiteral("mmHg"), true, centre);
    addLabel(Col::RPP, tr("RPP"), false, centre);
    addLabel(Col::RPP, QStringLiteral("mmHg*bpm"), true, centre);
    addLabel(Col::SpO2, tr("SpO2"), false, centre);
    addLabel(Col::SpO2, QStringLiteral("%"), true, centre);
    addLabel(Col::ST, tr("ST Level"), false, centre);
    stUnitLabel_ = addLabel(Col::ST, QStringLiteral("V5 mV"), true, centre);
    addLabel(Col::Comment, tr("Comment"), false, left);
    addLabel(Col::Operation, tr("Operation"), false, centre);
    separator_ = new QWidget(this);
    separator_->setAutoFillBackground(true);
    QPalette line = separator_->palette();
    line.setColor(QPalette::Window, Tolvane::colorFromHEXString(QStringLiteral("ededed")));
    separator_->setPalette(line);
    layOut();
}

// Made with an empty frame: the column and the unit flag recorded here are what layOut later uses
// to place the label, so one left out of labels_ would never get a size.
QLabel* UIReportTabularSummeryHeaderView::addLabel(int column, const QString& text, bool unit, Qt::Alignment alignment)
{
    auto* label = new UIStandardLabel(QRectF(), scale_, this);
    label->setFont(StandardFonts::thin(30 * scale_));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Tolvane::colorFromHEXString(QStringLiteral("606972")));
    label->setPalette(colours);
    label->setAlignment(alignment);
    label->setText(text);
    labels_.append({label, column, unit});
    return label;
}

// In design units a heading runs from 2 to 38, the line lies at 56 and a unit runs from 75 to 111.
// The columns come from the same TabularScreenColumns::frame that the table rows use, computed
// from the current width.
void UIReportTabularSummeryHeaderView::layOut()
{
    for (const Placed& placed : labels_) {
        const qreal y = (placed.unit ? 75 : 2) * scale_;
        placed.label->setGeometry(
            Col::frame(Col::Column(placed.column), width(), scale_, y, 36 * scale_, true).toRect());
    }
    separator_->setGeometry(QRectF(60 * scale_, 56 * scale_, width() - 120 * scale_, 1 * scale_).toRect());
}

void UIReportTabularSummeryHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// A null test is stored, but the texts of the previous one stay. The texts are copied at this
// moment, so a later change of the test's ST lead shows only after another call.
void UIReportTabularSummeryHeaderView::setTest(StressTest* test)
{
    test_ = test;
    if (!test)
        return;
    const bool treadmill = test->device_Type() == kTreadmill;
    speedOrLoadLabel_->setText(treadmill ? tr("Speed") : tr("Load"));
    speedOrLoadUnitLabel_->setText(treadmill ? QStringLiteral("km/h") : QStringLiteral("W"));
    slopeOrRPMLabel_->setText(treadmill ? tr("Grade") : tr("RPM"));
    slopeOrRPMUnitLabel_->setText(treadmill ? QStringLiteral("%") : QStringLiteral("/min"));
    // The lead comes from the test and the unit from the constructor, for example "V5" and "mV"
    // joined by a space.
    stUnitLabel_->setText(Tolvane::leadName(test->printSTLead()) + QLatin1Char(' ') + UnitFormatter::stUnitString(stUnit_));
}

} // namespace corvana
