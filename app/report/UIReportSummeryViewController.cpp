/*
 * Builds a modal dialog of fixed design size that shows the key numbers of one test and lets the
 * resting blood pressure be edited. The constructor makes the controls once; setTest binds a test
 * and fills the fields through reloadFromTest, which also runs after the ST recomputation. Confirm
 * reads the two pressure fields back, writes them into the resting level, closes the dialog, saves
 * the test and then calls the changed handler, while Cancel only closes. The test is held as a
 * bare pointer, so it must stay alive as long as it is bound. Positions are written in design
 * units and multiplied by the scale.
 */
#include "app/report/UIReportSummeryViewController.h"

#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/report/TestMaximumMET.h"
#include "app/report/UnreadRecordingNote.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/NSItemObject.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/LeadingNumber.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

namespace corvana {

namespace {

// Default width, in design units, of the fields and texts in both blocks; a row passes its own
// width only where a part differs.
constexpr qreal kFieldWidth = 120;

// The format goes straight to asprintf with a single double, so it must hold exactly one
// floating-point conversion. The default rounds to a whole number: 71.6 gives "72".
QString number(double value, const char* format = "%.0f")
{
    return QString::asprintf(format, value);
}

} // namespace

// A passed `recorded` is kept by reference and must outlive the dialog. A scale of 0 or less
// selects the global factor; the comma expression runs defaultGlobal() before that factor is read
// and drops its result. The controls are built before the reload, which returns at once here
// because no test is bound yet.
UIReportSummeryViewController::UIReportSummeryViewController(const RecordedValues* recorded, float scale,
                                                             QWidget* parent)
    : QDialog(parent)
    , recorded_(recorded ? *recorded : NSStressTestDataManager::shared())
    , scale_(scale > 0 ? scale : (zkStressTestGlobal::defaultGlobal(), zkStressTestGlobal::uiScaleFactor()))
{
    setWindowTitle(tr("Test Summary"));
    setModal(true);
    resize(preferredContentSize());
    SettingsSectionControls::makeWhite(this);
    buildControls();
    reloadFromTest();
}

// Rounds to whole pixels: at scale 0.5 the 2112 by 1520 design becomes 1056 by 760.
QSize UIReportSummeryViewController::preferredContentSize() const
{
    return QSizeF(kDesignWidth * scale_, kDesignHeight * scale_).toSize();
}

// Only scales and adds no origin, so the result is relative to whichever widget the caller uses as
// parent: the dialog for the blocks and buttons, the block for its rows.
QRectF UIReportSummeryViewController::design(qreal x, qreal y, qreal width, qreal height) const
{
    return {x * scale_, y * scale_, width * scale_, height * scale_};
}

// The parent widget owns the label; the returned pointer is for further styling only.
QLabel* UIReportSummeryViewController::label(QWidget* parent, const QRectF& frame, const QString& text)
{
    auto* made = new UIStandardLabel(frame, scale_, parent);
    made->setText(text);
    return made;
}

// Must run once before a test is bound, because reloadFromTest uses the field pointers without
// checking them. In design units the basic block spans 100 to 800 and the ST block 800 to 1300,
// which leaves the buttons the strip from 1380 to 1460.
void UIReportSummeryViewController::buildControls()
{
    const qreal W = kDesignWidth;
    const qreal H = kDesignHeight;
    titleLabel_ = new QLabel(tr("Test Summary"), this);
    titleLabel_->setGeometry(design(30, 30, W - 30, 70).toRect());
    titleLabel_->setFont(StandardFonts::medium(50 * scale_));
    QPalette title = titleLabel_->palette();
    title.setColor(QPalette::WindowText, Tolvane::colorFromHEXString(QStringLiteral("193649")));
    titleLabel_->setPalette(title);

    auto* basic = new UIStandardBlockView(design(0, 100, W, 700), scale_, this);
    basic->setBlockName(tr("Basic information"));
    buildBasicBlock(basic);
    auto* st = new UIStandardBlockView(design(0, 800, W, 500), scale_, this);
    st->setBlockName(tr("ST"));
    buildSTBlock(st);

    const QFont buttonFont = StandardFonts::regular(36 * scale_);
    // Both buttons are placed from the right edge: Cancel runs from 1557 to 1790, Confirm follows
    // after a gap of 30 from 1820 to 2053. A change to one width has to be carried into the x of
    // Confirm.
    cancelButton_ = new StandardStateButton(design(W - 555, H - 140, 233, 80), this);
    cancelButton_->setTitle(tr("Cancel"));
    cancelButton_->setFont(buttonFont);
    cancelButton_->setTitleColor(Qt::black, ControlState::Normal);
    cancelButton_->setCornerRadius(8 * scale_);
    cancelButton_->setBorderWidth(2 * scale_);
    cancelButton_->setBorderColor(QColor::fromRgbF(0.76f, 0.76f, 0.76f));
    connect(cancelButton_, &QAbstractButton::clicked, this, &UIReportSummeryViewController::cancelButtonAction);
    confirmButton_ = new StandardStateButton(design(W - 555 + 233 + 30, H - 140, 233, 80), this);
    confirmButton_->setTitle(tr("Confirm"));
    confirmButton_->setFont(buttonFont);
    confirmButton_->setTitleColor(Qt::white, ControlState::Normal);
    confirmButton_->setFaceColor(QColor::fromRgbF(0.11f, 0.60f, 0.60f));
    confirmButton_->setCornerRadius(8 * scale_);
    connect(confirmButton_, &QAbstractButton::clicked, this, &UIReportSummeryViewController::confirmButtonAction);
}

// Each part moves x on by its width and gap. In the first row the title starts at 100 and is 400
// wide with no gap, so the field stands at 500 and, 120 wide with a gap of 10, puts "bpm" at 630.
// Texts are 60 high whatever their height says; only fields use it.
void UIReportSummeryViewController::placeRow(QWidget* block, qreal x, qreal y, const QList<Part>& parts)
{
    for (const Part& part : parts) {
        const QRectF frame = design(x, y, part.width, part.kind == Part::Field ? part.height : 60);
        if (part.kind == Part::Field) {
            auto* field = new UIStandardInputTextField(frame, scale_, block);
            field->setStyle(1);
            // A part with a target stores its field in that member. One without is an ST field and
            // is appended, so stFields_ follows creation order: indices 0-1 and 2-3 for the first
            // two rows, 4-6 and 7-9 for the last two.
            if (part.field)
                *part.field = field;
            else
                stFields_.append(field);
        } else {
            label(block, frame, part.text);
        }
        x += part.width + part.gap;
    }
}

// The rows are lists of parts that carry the addresses of the member pointers, and placeRow writes
// the new fields through them. A member is therefore usable only after the row that names it has
// been placed.
void UIReportSummeryViewController::buildBasicBlock(QWidget* block)
{
    const auto text = [](const QString& words, qreal width = kFieldWidth, qreal gap = 10) {
        return Part{Part::Text, words, width, 60, gap};
    };
    const auto field = [](UIStandardInputTextField** into, qreal width = kFieldWidth, qreal height = 55,
                          qreal gap = 10) { return Part{Part::Field, QString(), width, height, gap, into}; };
    // A "/" is followed directly by its field.
    const Part slash = text(QStringLiteral("/"), 30, 0);
    placeRow(block, 100, 150, {text(tr("Static HR:"), 400, 0), field(&hrStaticInput_), text(tr("bpm"))});
    placeRow(block, 1200, 150, {text(tr("Max HR:"), 300, 0), field(&maxHRInput_), text(tr("bpm"))});
    placeRow(block, 100, 270,
             {text(tr("Static BP(Sys/Dia):"), 400, 0), field(&sysStaticInput_), slash, field(&diaStaticInput_),
              text(tr("mmHg"))});
    placeRow(block, 1200, 270,
             {text(tr("Max BP(Sys/Dia):"), 300, 0), field(&maxSysInput_), slash, field(&maxDiaInput_),
              text(tr("mmHg"))});
    placeRow(block, 100, 390, {text(tr("Max. HR*BP:"), 400, 0), field(&hr_bpInput_, 280), text(tr("bpm*mmHg"), 240)});
    // The METs field stands 40 right of the load field, the "= " filling the room between.
    placeRow(block, 1200, 390,
             {text(tr("Max. Load:"), 300, 0), field(&loadMaxInput_, 300, 60), text(QStringLiteral("= "), 30, 0),
              field(&metMaxInput_), text(tr("METs"))});
    placeRow(block, 100, 510,
             {text(tr("PWC 130/150/170:"), 400, 0), field(&pwc130Input_, 220), slash, field(&pwc150Input_, 220), slash,
              field(&pwc170Input_, 220), text(tr("W/kg"))});
    // Has to follow the rows above, which set these pointers. The resting systolic and diastolic
    // fields are left out on purpose of the list: they stay editable, and they are the two that
    // confirmButtonAction reads back.
    for (UIStandardInputTextField* fixed : {hrStaticInput_, maxHRInput_, maxSysInput_, maxDiaInput_, hr_bpInput_,
                                            pwc130Input_, pwc150Input_, pwc170Input_, loadMaxInput_, metMaxInput_})
        fixed->setEnabled(false);
}

// Makes four rows, each with a check box, a lead pull-down and two or three fields. The rows stand
// 70 apart from 120, so the last one starts at 330 and ends at 390, inside the block's height of
// 500.
void UIReportSummeryViewController::buildSTBlock(QWidget* block)
{
    resetButton_ = new UIStandardButton(QRectF(200 * scale_, 10, 200 * scale_, 80 * scale_), scale_, block);
    resetButton_->setTitle(tr("ReCauculate ST"));
    resetButton_->setFont(StandardFonts::regular(24 * scale_));
    connect(resetButton_, &QAbstractButton::clicked, this, &UIReportSummeryViewController::resetButtonAction);
    // One list serves all four pull-downs; each item pairs a lead's name with its index from 0 to
    // 11 as the value.
    NSItemObjects leads;
    for (int lead = 0; lead < 12; ++lead)
        leads.append(NSItemObject(Tolvane::leadName(lead), float(lead)));
    const QString rows[] = {tr("Maximum ST segment depression:"), tr("Maximum DeltaST segment depression:"),
                            tr("Maximum ST segment downsloping slope:"), tr("Maximum ST segment upslop slope:")};
    const Part field{Part::Field, QString(), kFieldWidth};
    const auto text = [](const QString& words, qreal width = kFieldWidth) { return Part{Part::Text, words, width, 60}; };
    for (int i = 0; i < 4; ++i) {
        const qreal y = 120 + 70 * i;
        // Up to the lead pull-down, in a face small enough for the longest title to show whole.
        auto* box = new UIStandardCheckBoxButton(design(100, y, 590, 60), scale_, block);
        box->setFont(StandardFonts::regular(24 * scale_));
        // The check box ticks and unticks itself at each tap.
        box->setTitle(rows[i]);
        stCheckBoxes_.append(box);
        auto* lead = new UIStandardSelectButton(design(700, y, 120, 60), scale_, block);
        lead->setStyle(1);
        lead->setAvailableItems(leads);
        leadButtons_.append(lead);
        // The first two titles ask for a depth and a slope, the last two for a slope and two
        // depths. The longer row runs from 970 through widths 120, 180, 120, 250, 120 and 120 with
        // gaps of 10 and ends at 1930 of 2112.
        if (i < 2)
            placeRow(block, 970, y, {field, text(tr("mm")), field, text(tr("mV/s"))});
        else // "mm DeltaST=" needs 250 in the label face; the row still ends inside the block.
            placeRow(block, 970, y,
                     {field, text(tr("mV/s  ST="), 180), field, text(tr("mm DeltaST="), 250), field, text(tr("mm"))});
    }
}

// A null test leaves the shown values as they are, since the reload returns before it touches a
// field.
void UIReportSummeryViewController::setTest(StressTest* test)
{
    test_ = test;
    reloadFromTest();
}

// Rewrites all the basic fields from the stored records, the two editable ones included. The ST
// rows are not touched.
void UIReportSummeryViewController::reloadFromTest()
{
    if (!test_)
        return;
    const StressTest& test = *test_;
    const StaticLevel* resting = test.staticECG();
    const StaticAnalisysResult* analysis = resting ? resting->result() : nullptr;
    const StaticAnalisysResultLead* leadI = analysis ? analysis->i() : nullptr;
    hrStaticInput_->setText(number(leadI ? LeadingNumber::of(leadI->hr()) : 0.0));
    // A missing pressure leaves both fields empty, which confirmButtonAction takes as nothing
    // typed.
    const BPResult* rest = resting ? resting->bpResult() : nullptr;
    sysStaticInput_->setText(rest ? number(double(rest->systolic())) : QString());
    diaStaticInput_->setText(rest ? number(double(rest->diastolic())) : QString());
    const float product = test.maximumBPHR();
    hr_bpInput_->setText(product > 0 ? number(double(product)) : QString());
    const std::pair<UIStandardInputTextField*, float> pwcs[] = {
        {pwc130Input_, test.pwc130()}, {pwc150Input_, test.pwc150()}, {pwc170Input_, test.pwc170()}};
    // A value of exactly 0 means there is none and shows "/"; others get four decimals, 1.5
    // becoming "1.5000".
    for (const auto& [field, value] : pwcs)
        field->setText(value != 0.0f ? number(double(value), "%.4f") : QStringLiteral("/"));
    const bool unread = UnreadRecordingNote::applies(test, recorded_);
    // Results recomputed from a recording that cannot be read would replace the stored ones with nothing.
    resetButton_->setEnabled(!unread);
    const auto maxHR = test.maximumHR(recorded_);
    // A maximum of 0 from an unread recording is no measurement, so it shows the out-of-range
    // text; with the recording read, 0 is shown as a number.
    maxHRInput_->setText(maxHR == 0 && unread ? StoredValueText::kOutOfRange : QString::number(maxHR));
    const BPResult* highest = test.maximumBP();
    maxSysInput_->setText(highest ? number(double(highest->systolic())) : QString());
    maxDiaInput_->setText(highest ? number(double(highest->diastolic())) : QString());
    // The editor's own test, whatever the live screen shows.
    const TestMaximumMET maximum = TestMaximumMET::of(test, recorded_);
    // Load and METs come from the same result, so either both show values or both show the
    // out-of-range text. The device type goes into the wording of the load.
    loadMaxInput_->setText(maximum.found ? maximum.loadText(test.device_Type()) : StoredValueText::kOutOfRange);
    metMaxInput_->setText(maximum.found ? number(double(maximum.met), "%.1f") : StoredValueText::kOutOfRange);
}

// The reload comes last so that the fields are filled after both recomputations. Nothing here
// calls save(); that is left to Confirm.
void UIReportSummeryViewController::resetButtonAction()
{
    if (!test_)
        return;
    test_->cauculateST(recorded_);
    test_->cauculateTopST(recorded_);
    reloadFromTest();
}

// Validates first, then stores, closes, saves and notifies. With both fields blank the check and
// the storing are skipped, so clearing the fields does not erase a stored pressure.
void UIReportSummeryViewController::confirmButtonAction()
{
    const auto systolic = float(LeadingNumber::of(sysStaticInput_->text()));
    const auto diastolic = float(LeadingNumber::of(diaStaticInput_->text()));
    const bool typed = !sysStaticInput_->text().trimmed().isEmpty() || !diaStaticInput_->text().trimmed().isEmpty();
    // One filled field is enough to demand both: a systolic of 120 with a diastolic of 0 is
    // refused, and returning before accept() keeps the dialog open.
    if (typed && !(systolic > 0 && diastolic > 0)) {
        // Never let a typed pressure vanish unnoticed: the screen stays open for a correction.
        Tolvane::alertWith(tr("The resting blood pressure was not stored: enter systolic and diastolic above 0."));
        return;
    }
    StaticLevel* resting = test_ ? test_->staticECG() : nullptr;
    if (typed && resting) {
        BPResult* pressure = resting->bpResult();
        // A resting level without a pressure gets a new record, attached before its values are
        // set; an existing record is changed in place.
        if (!pressure) {
            pressure = Patient::createBPResult();
            resting->bpResult = pressure;
        }
        pressure->systolic = systolic;
        pressure->diastolic = diastolic;
    }
    // accept() emits its signals before the test is saved, so code that needs the saved test
    // belongs in the changed handler, which runs last.
    accept();
    if (test_)
        test_->save();
    // Called after each accepted Confirm, whether or not a pressure was stored.
    if (changedHandler_)
        changedHandler_();
}

// Drops the typed pressure unread. A recomputation already made with the ST button is not undone.
void UIReportSummeryViewController::cancelButtonAction()
{
    reject();
}

} // namespace corvana
