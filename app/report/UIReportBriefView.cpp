/*
 * Shows the summary of a stress test as an editable form and takes the edits back into the test.
 * setTest() fills the summary values that are still unset, saves the test, reloads its summary and
 * then shows it; save() later takes just the fields whose text has changed since. unread_, settled
 * first in setTest(), decides whether values are made from the recording and how a 0 is shown. The
 * picked angina class and the ST print ticks reach the test at once. Report pages are drawn by
 * UIReportBriefPage from the test, not from the fields, so other edits appear there after save().
 */
#include "app/report/UIReportBriefView.h"

#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/report/DukeScore.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportRecordLists.h"
#include "app/report/TestMaximumMET.h"
#include "app/report/UIItemsSelectorViewController.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportBriefSTControlView.h"
#include "app/report/UnreadRecordingNote.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/NSItemObject.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/LeadingNumber.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace corvana {

namespace {

// The device type whose tests show a load in watts; the others show speed and grade in the same
// place.
constexpr int64_t kErgometer = 2;
constexpr qreal kCellHeight = 56;
// Results beyond the sixth get no row on the form; showSTResults() goes by the rows, not by the
// results.
constexpr int kSTRows = 6;
// Has to match the y of 90 that buildForm() gives the second header row.
constexpr qreal kHeaderRowSpacing = 90;
// Design units kept clear between a header column's texts and the next column.
constexpr qreal kColumnGap = 40;

// Rounds to the nearest whole number instead of cutting: 152.6 becomes "153".
QString wholeNumber(double value)
{
    return QString::asprintf("%.0f", value);
}

// Blood pressures show "--" while unknown.
QString pressureText(float value)
{
    return value == 0.0f ? QStringLiteral("--") : wholeNumber(double(value));
}

// Reads what the field holds now, typed but unsaved text included, not the string last set by the
// form.
float fieldNumber(const UIStandardNameInputLabel* row)
{
    return float(LeadingNumber::of(row->inputField()->text()));
}

void setTextOf(UIStandardInputTextView* view, const QString& text)
{
    view->setPlainText(text);
}

// Only what was edited is taken: a number shown rounded stays as stored, and saving unedited
// fields leaves the store nothing to write.
template <typename Stored>
void takeEdited(const UIStandardNameInputLabel* row, Stored& value)
{
    // string() is the text the form put there. A load stored as 124.6 is shown as "125"; while
    // that text stands, 124.6 is kept.
    if (row->inputField()->text() != row->string())
        value = fieldNumber(row);
}

void takeEdited(const UIStandardInputTextView* view, StoredValue<QString>& value)
{
    // Free texts are shown without any formatting, so the stored text itself serves for the
    // comparison.
    if (const QString text = view->toPlainText(); text != value())
        value = text;
}

// A print blood pressure of the report: never one of the test's measurements.
BPResult* detachedPressure()
{
    BPResult* made = Patient::createBPResult();
    made->test = nullptr;
    return made;
}

} // namespace

// Without `recorded` the values come from the shared data manager. A scale of 0 or less means the
// global one, and the comma expression makes sure defaultGlobal() has run before uiScaleFactor()
// is read. The ST unit is read once here, so the ST rows keep it for the life of the form.
// buildForm() needs the scale and the unit, which is why it runs in the body.
UIReportBriefView::UIReportBriefView(const QRectF& frame, const RecordedValues* recorded, float scale,
                                     QWidget* parent)
    : QWidget(parent)
    , recorded_(recorded ? *recorded : NSStressTestDataManager::shared())
    , scale_(scale > 0 ? scale : (zkStressTestGlobal::defaultGlobal(), zkStressTestGlobal::uiScaleFactor()))
    , stUnit_(PrintPageSettings::current().stUnit)
{
    buildForm(frame);
}

// Turns design units into form pixels: at scale 0.5 an x of 620 becomes 310. Positions in this
// class are design units unless they have passed through here.
QRectF UIReportBriefView::design(qreal x, qreal y, qreal width, qreal height) const
{
    return {x * scale_, y * scale_, width * scale_, height * scale_};
}

// Draws a rounded tile with three white dots for "more"; another name gives a null image.
QImage UIReportBriefView::picture(const QString& name, const QSizeF& size)
{
    if (name != QLatin1String("more"))
        return {};
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has undefined pixels, so it is cleared first; the corners outside
    // the rounded tile then stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tolvane::colorFromHEXString(QStringLiteral("52b6b8")));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), size.width() * 0.2, size.height() * 0.2);
    painter.setBrush(Qt::white);
    // On a tile of 80 pixels the dots have a radius of 5.6 and their centres at 22.4, 40 and 57.6.
    const qreal r = size.width() * 0.07;
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(size.width() / 2 + i * size.width() * 0.22, size.height() / 2), r, r);
    return image;
}

// `frame` is already in pixels, as design() returns it, while fieldX and fieldWidth are design
// units counted from the left edge of the row.
UIStandardNameInputLabel* UIReportBriefView::inputRow(const QRectF& frame, qreal fieldX, qreal fieldWidth,
                                                      const QString& name, const QString& unit)
{
    auto* row = new UIStandardNameInputLabel(frame, scale_, contentView_);
    row->nameLabel()->setText(name);
    row->unitLabel()->setText(unit);
    row->setStyle(1);
    const QRectF field = design(fieldX, 0, fieldWidth, 0);
    // Only the place and width of the field are set; it keeps the height the control gave it.
    row->inputField()->setGeometry(QRectF(field.x(), 0, field.width(), row->inputField()->height()).toRect());
    // A field may end past its row's frame, as the first PWC field does.
    growToHold(row, row->inputField());
    row->refresh();
    return row;
}

UIStandardNameValueLabel* UIReportBriefView::valueRow(const QRectF& frame, const QString& name)
{
    auto* row = new UIStandardNameValueLabel(frame, scale_, contentView_);
    row->nameLabel()->setText(name);
    row->setString(QString());
    return row;
}

QLabel* UIReportBriefView::heading(qreal x, qreal y, qreal width, qreal height, const QString& text)
{
    auto* label = new QLabel(text, contentView_);
    label->setGeometry(QRectF(x * scale_, y * scale_, width, height * scale_).toRect());
    label->setFont(StandardFonts::regular(34 * scale_));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Tolvane::colorFromHEXString(QStringLiteral("294559")));
    label->setPalette(colours);
    return label;
}

// The order of the steps matters. mainView_ gets its size before contentUnits() measures it,
// contentView_ exists before the rows that take it as parent, and the free texts are made before
// the content height is worked out from the last of them.
void UIReportBriefView::buildForm(const QRectF& frame)
{
    setGeometry(frame.toRect());
    SettingsSectionControls::makeWhite(this);
    const qreal Fw = frame.width();
    mainView_ = new QScrollArea(this);
    mainView_->setGeometry(QRectF(60 * scale_, 0, Fw - 120 * scale_, frame.height()).toRect());
    mainView_->setFrameShape(QFrame::NoFrame);
    mainView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SettingsSectionControls::makeWhite(mainView_);
    // Made without a parent: setWidget() at the end hands it to the scroll area, which then owns
    // it.
    contentView_ = new QWidget;
    SettingsSectionControls::makeWhite(contentView_);
    // Presses on the content itself are seen in eventFilter(), which ends editing.
    contentView_->installEventFilter(this);

    // Widths beyond the design canvas come from what the scroll area shows beside its bar.
    const qreal rightWidth = contentUnits() - 1788;
    // These header places are a starting layout. placeHeaderColumns() sets the rows anew once
    // their texts are known.
    idLabel_ = valueRow(design(5, 0, 615, kCellHeight), tr("ID: "));
    nameLabel_ = valueRow(design(620, 0, 640, kCellHeight), tr("Name:"));
    // Draws the name itself; nameLabel_ keeps the caption and stands in for the name when the
    // column is measured.
    nameLines_ = new NameLinesView(palette::kControlText, Qt::AlignLeft | Qt::AlignVCenter, contentView_);
    genderLabel_ = valueRow(design(1260, 0, 528, kCellHeight), tr("Gender:"));
    ageLabel_ = valueRow(design(1788, 0, rightWidth, kCellHeight), tr("Age:"));
    bodyLabel_ = valueRow(design(5, 90, 615, kCellHeight), tr("Height/Weight:"));
    durationLabel_ = valueRow(design(620, 90, 640, kCellHeight), tr("Total stress time:"));
    protocolLabel_ = valueRow(design(1260, 90, 528, kCellHeight), tr("Protocal:"));
    maxMETLabel_ = valueRow(design(1788, 90, rightWidth, kCellHeight), tr("Max METs:"));
    heading(5, 180, 500, 45, tr("Basic information"));

    hrRestInput_ = inputRow(design(5, 255, 540, kCellHeight), 337, 120, tr("Rest HR:"), tr("bpm"));
    bpRestSysInput_ = inputRow(design(1131, 255, 444, kCellHeight), 320, 120, tr("Rest BP(Sys/Dia):"), QString());
    // With a slash as its caption this row reads as the second half of the systolic row before it.
    bpRestDiaInput_ = inputRow(design(1585, 255, 266, kCellHeight), 28, 120, QStringLiteral("/"), tr("mmHg"));
    maxHRInput_ = inputRow(design(5, 341, 540, kCellHeight), 337, 120, tr("Max HR:"), tr("bpm"));
    bpMaxSysInput_ = inputRow(design(1131, 341, 444, kCellHeight), 320, 120, tr("Max BP(Sys/Dia):"), QString());
    bpMaxDiaInput_ = inputRow(design(1585, 341, 266, kCellHeight), 28, 120, QStringLiteral("/"), tr("mmHg"));
    predHRInput_ = inputRow(design(5, 427, 540, kCellHeight), 337, 120, tr("Max. Pred. HR:"), tr("bpm"));
    hrbpInput_ = inputRow(design(1131, 427, 807, kCellHeight), 320, 283, tr("Max. HR*BP:"), tr("bpm*mmHg"));
    precentPredHRInput_ = inputRow(design(5, 513, 505, kCellHeight), 337, 120, tr("% of Max.Pred.HR:"),
                                   QStringLiteral("%"));
    maxloadInput_ = inputRow(design(1131, 513, 526, kCellHeight), 320, 120, tr("Max. Load:"), QStringLiteral("W"));
    // Lies at the same place as the load. It starts hidden, and showTest() shows the one that
    // suits the device type.
    maxSpeedInput_ = inputRow(design(1131, 513, 536, kCellHeight), 320, 120, tr("Max. Speed:"), tr("km/h"));
    // The field ends at 337 + 120 = 457, past the row's width of 455, so inputRow() has to widen
    // the row to keep the field whole.
    pwc130_ = inputRow(design(5, 599, 455, kCellHeight), 337, 120, tr("PWC 130/150/170:"), QString());
    pwc150_ = inputRow(design(476, 599, 146, kCellHeight), 26, 120, QStringLiteral("/"), QString());
    pwc170_ = inputRow(design(637, 599, 255, kCellHeight), 26, 120, QStringLiteral("/"), tr("W/kg"));
    maxGradeInput_ = inputRow(design(1131, 599, 486, kCellHeight), 320, 120, tr("Max. Grade:"), QStringLiteral("%"));
    maxSpeedInput_->hide();
    maxGradeInput_->hide();
    // These are derived from other values and follow them, so typing into them is turned off.
    for (UIStandardNameInputLabel* fixed : {predHRInput_, precentPredHRInput_, hrbpInput_})
        fixed->inputField()->setEditable(false);
    // While a number is typed, the product and the share follow in the form only; the test gets
    // the number in save().
    maxHRInput_->inputField()->setChangedHandler([this](const QString& text) { maxHRChanged(text); });
    bpMaxSysInput_->inputField()->setChangedHandler([this](const QString& text) { maxSystolicChanged(text); });

    heading(5, 689, 500, 45, tr("ST"));
    // The rows start 86 units apart from y 764, so the sixth covers 1194 to 1250 and ends above
    // the heading at 1278. Another row would run into that heading.
    for (int i = 0; i < kSTRows; ++i) {
        const QRectF rowFrame(5 * scale_, (764 + 86 * i) * scale_, (contentUnits() - 5) * scale_, kCellHeight * scale_);
        auto* row = new UIReportBriefSTControlView(rowFrame, scale_, stUnit_, contentView_);
        row->setStyle(i < 4 ? 1 : 3);
        stControlViews_.append(row);
    }

    heading(5, 1278, 500, 45, tr("Duke"));
    duckInput_ = new UIStandardNameInputLabel(design(5, 1357, 260, kCellHeight), scale_, contentView_);
    duckInput_->nameLabel()->setText(tr("Duke:"));
    duckInput_->refresh();
    // The score comes from DukeScore and changes when an angina class is picked, so it cannot be
    // typed.
    duckInput_->inputField()->setEditable(false);
    auto* angina = new QLabel(tr("Angina pectoris:"), contentView_);
    angina->setGeometry(design(1131, 1357, 260, kCellHeight).toRect());
    angina->setFont(StandardFonts::thin(34 * scale_));
    duckSelectButton_ = new UIStandardSelectButton(design(1401, 1357, 377, kCellHeight), scale_, contentView_);
    duckSelectButton_->setStyle(1);
    duckSelectButton_->setAvailableItems({NSItemObject(tr("None"), DukeScore::kNone),
                                          NSItemObject(tr("No-limiting"), DukeScore::kNotLimiting),
                                          NSItemObject(tr("Limiting"), DukeScore::kLimiting)});
    duckSelectButton_->setChangedHandler([this](const QString& text) { anginaPicked(text); });

    buildFreeTexts();
    // The space left below the conclusion lets the lowest fields be scrolled well up from the
    // bottom edge.
    contentView_->setGeometry(0, 0, mainView_->width(), int(conclusionInput_->geometry().bottom() + 1230 * scale_));
    mainView_->setWidget(contentView_);
}

// The width of the content beside the scroll bar, in design units. The bar's size hint is taken
// off whether or not the bar shows, so the layout does not depend on that. A view 1000 pixels wide
// with a bar of 20 gives 1960 units at scale 0.5.
qreal UIReportBriefView::contentUnits() const
{
    return (mainView_->width() - mainView_->verticalScrollBar()->sizeHint().width()) / scale_;
}

// Works in design units and in two passes: from the left it finds how far left each column may
// start, then from the right it places them. It measures the header texts, so all of them must be
// set before the call.
void UIReportBriefView::placeHeaderColumns()
{
    struct Column
    {
        qreal x;
        UIStandardNameValueLabel* rows[2];
        // The wider of the column's two rows, since both start at the same x.
        qreal need = 0;
        qreal leftmost = 0;
    };
    Column columns[] = {{5, {idLabel_, bodyLabel_}},
                        {620, {nameLabel_, durationLabel_}},
                        {1260, {genderLabel_, protocolLabel_}},
                        {1788, {ageLabel_, maxMETLabel_}}};
    // How far left a column may go: each column before it is sure of its design width, or
    // of less when its texts need less.
    qreal leftmost = columns[0].x;
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        Column& column = columns[c];
        for (const UIStandardNameValueLabel* row : column.rows)
            column.need = std::max(column.need, row->wholeWidth() / scale_);
        column.leftmost = leftmost;
        // If the first column needs 300, the second may start at 5 + 300 + 40 = 345. If it needs
        // 700, only its design share of 615 is counted, and the second may start no further left
        // than 620.
        if (c + 1 < std::size(columns))
            leftmost += std::min(column.need + kColumnGap, columns[c + 1].x - column.x);
    }
    // From the right: a column keeps its design place unless its texts would reach the next
    // one (the content's edge for the last). Only a text longer than all the room its column
    // can take is shortened.
    qreal limit = contentUnits();
    for (auto column = std::rbegin(columns); column != std::rend(columns); ++column) {
        // With the last column at 1788, the third has to end by 1748. Texts 528 wide then move it
        // from 1260 to 1220, provided its leftmost place allows that.
        const qreal x = std::max(column->leftmost, std::min(column->x, limit - column->need));
        for (int i = 0; i < 2; ++i)
            column->rows[i]->setFrame(design(x, kHeaderRowSpacing * i, limit - x, kCellHeight));
        // Taken from the place the column really got, so a column moved left passes the squeeze on
        // to the one before it.
        limit = x - kColumnGap;
    }
}

// The name tells one patient's report from another's: in the type of the header's other values,
// on as many lines as it needs, the first beside its caption.
void UIReportBriefView::showName(const Patient* patient)
{
    QLabel* value = nameLabel_->valueLabel();
    // The caption's font is used for both parts of the name, the same one showTest() measured the
    // column with.
    const QFont font = nameLabel_->nameLabel()->font();
    // Takes out the text set only for measuring, which would otherwise show beneath the name
    // lines.
    nameLabel_->setString(QString());
    // The label's place and width are those given by placeHeaderColumns(), so that has to run
    // first.
    const QPoint valueAt = value->mapTo(contentView_, QPoint(0, 0));
    nameLines_->resize(value->width(), 0);
    // The form scrolls: the name may take all the lines it needs.
    nameLines_->showName(patient ? patient->firstname() : QString(), patient ? patient->lastname() : QString(), font,
                         font, QWIDGETSIZE_MAX);
    const int lineHeight = nameLines_->set().lineHeight;
    // Centres the first line on the value label, level with the caption: a line of 40 in a label
    // of 56 starts 8 lower.
    nameLines_->move(valueAt.x(), valueAt.y() + (value->height() - lineHeight) / 2);
    // Only the lines after the first need room: three lines of 40 push the form down by 80, a
    // single line by nothing.
    shiftRowsUnderName(std::max(0, nameLines_->height() - lineHeight));
}

void UIReportBriefView::shiftRowsUnderName(int shift)
{
    // `shift` is the total distance from the unmoved layout, not a further step. Going from 40 to
    // 80 moves the rows by 40, and 0 brings them back.
    const int dy = shift - nameShift_;
    if (dy == 0)
        return;
    // Read before the loop, which moves this row too. As the row's present place it is the right
    // border both for moving down and for moving back up.
    const int secondRow = durationLabel_->y();
    // Direct children only: anything nested moves along with its parent and would be shifted
    // twice.
    for (QWidget* view : contentView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (view->y() >= secondRow)
            view->move(view->x(), view->y() + dy);
    }
    // The content grows and shrinks with the shift, so its lower end stays within reach of the
    // scroll bar.
    contentView_->resize(contentView_->width(), contentView_->height() + dy);
    nameShift_ = shift;
}

void UIReportBriefView::buildFreeTexts()
{
    struct Text
    {
        qreal labelX, labelY, labelWidth;
        QString label;
        qreal fieldWidth;
        // The address of the member that is to hold the field, so one loop can create the widgets
        // and store each where the other methods look for it.
        UIStandardInputTextView** field;
        StandardStateButton** picker;
    };
    const qreal Fw = width() / scale_;
    // The right column's fields end inside what the scroll area shows.
    const qreal rightField = std::min(1075.0, contentUnits() - 1131 - 10);
    const Text texts[] = {
        {5, 1453, 300, tr("Test reason:"), 1075, &testReasonInput_, &testReasonControlButton_},
        {1131, 1453, 500, tr("Reasons for Termination:"), rightField, &stopReasonInput_, &stopReasonControlButton_},
        {5, 1769, 300, tr("Meds:"), 1075, &medsInput_, &medsControlButton_},
        {1131, 1769, rightField, tr("Findings:"), std::min(1066.0, rightField), &findingInput_, &findingResultButton_},
        {5, 2085, Fw - 1131, tr("Conclusion:"), 1068, &conclusionInput_, &conclusionButton_},
        {1131, 2085, 300, tr("Attending MD:"), rightField, &attendingInput_, nullptr},
    };
    const QImage more = picture(QStringLiteral("more"), QSizeF(80 * scale_, 80 * scale_));
    for (const Text& text : texts) {
        QLabel* label = heading(text.labelX, text.labelY, 0, 56, text.label);
        // heading() was given no width; the label gets its real rectangle here, in design units.
        label->setGeometry(design(text.labelX, text.labelY, text.labelWidth, 56).toRect());
        const QRectF frame = design(text.labelX, text.labelY + 76, text.fieldWidth, 200);
        auto* field = new UIStandardInputTextView(frame, scale_, contentView_);
        field->setStyle(1);
        field->setMaxLength(StressTest::kMaxFreeTextLength);
        *text.field = field;
        // The attending physician's text has no list to choose from and so gets no button.
        if (!text.picker)
            continue;
        // Sits in the field's lower right corner. Both are children of the content, and the
        // button, made later, is stacked above the field.
        auto* button = new StandardStateButton(QRectF(frame.right() - 80 * scale_, frame.bottom() - 80 * scale_,
                                                      80 * scale_, 80 * scale_),
                                               contentView_);
        button->setBackgroundImage(more, ControlState::Normal);
        // The button is passed on because all pickers share one method, which finds the field by
        // its button.
        connect(button, &QAbstractButton::clicked, this, [this, button] { moreButtonAction(button); });
        *text.picker = button;
    }
}

bool UIReportBriefView::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only noticed, not taken: the base class's answer lets it go on to the content.
    if (watched == contentView_ && event->type() == QEvent::MouseButtonPress)
        tap();
    return QWidget::eventFilter(watched, event);
}

void UIReportBriefView::setTest(StressTest* test)
{
    // With null the fields are left as they are; the methods that reach for the test check for it
    // first or are called with one bound.
    test_ = test;
    if (!test_)
        return;
    // Has to come before writeDefaults(), which makes nothing from an unread recording, and before
    // showTest(), which shows a 0 differently for one.
    unread_ = UnreadRecordingNote::applies(*test_, recorded_);
    writeDefaults();
    // Every default goes to the store at once, also when nothing is edited.
    test_->save();
    reloadSummery();
    showTest();
}

// The fields are not refreshed here: they change when showTest() or showSTResults() runs.
void UIReportBriefView::reloadSummery()
{
    if (test_)
        test_->reportSummery(recorded_);
}

void UIReportBriefView::writeDefaults()
{
    StressTest& test = *test_;
    const StaticLevel* resting = test.staticECG();
    // A 0 counts as not yet filled, so a rate already stored survives a new binding, while one
    // still 0 is tried again.
    if (test.printStaticHR() == 0.0f)
        test.printStaticHR = resting ? float(LeadingNumber::of(resting->HR())) : 0.0f;
    // The report gets a copy of its own, so editing it in the form leaves the measured pressure as
    // it was.
    if (!test.printBPResult()) {
        BPResult* rest = detachedPressure();
        copyMeasuredRest(*rest);
        test.printBPResult = rest;
    }
    if (!test.printMaxBPResult()) {
        BPResult* highest = detachedPressure();
        // Starting from 0 lets the first real systolic win, and leaves 0/0, shown as "--", when
        // there is none.
        highest->systolic = 0.0f;
        highest->diastolic = 0.0f;
        // The earliest of equal highest systolics, with the diastolic measured with it.
        // One at no second of the test was not measured in it.
        for (const BPResult* measured : test.myBPs()) {
            // The strict comparison keeps the first of equals: 150/80, 170/90 and 170/95 in this
            // order give 170/90.
            if (test.holdsSecond(measured->second()) && measured->systolic() > highest->systolic()) {
                highest->systolic = measured->systolic();
                highest->diastolic = measured->diastolic();
            }
        }
        test.printMaxBPResult = highest;
    }
    // Nothing is made of a recording that could not be read: its values stay unset until it can be.
    if (!unread_)
        writeRecordedDefaults();
}

// Fills what has to be worked out from the recording, under the same rule that a 0 is unset.
// writeDefaults() calls it only when the recording could be read, so a failed reading leaves the
// values at 0 for a later binding to fill.
void UIReportBriefView::writeRecordedDefaults()
{
    StressTest& test = *test_;
    if (test.printMaxHR() == 0.0f)
        test.printMaxHR = float(test.maximumHR(recorded_));
    // Only the values of the test's own device type are filled, matching what showTest() displays
    // and save() takes.
    if (test.device_Type() == kErgometer) {
        if (test.printMaxLoad() == 0.0f)
            test.printMaxLoad = test.maximumLoad(recorded_);
    } else {
        if (test.printMaxSpeed() == 0.0f)
            test.printMaxSpeed = test.maximumSpeed(recorded_);
        if (test.printMaxGrade() == 0.0f)
            test.printMaxGrade = test.maximumGrade(recorded_);
    }
    // The three are filled as a set: one value other than 0 is enough to keep them all, even a 0
    // beside it.
    if (test.pwc130() == 0.0f && test.pwc150() == 0.0f && test.pwc170() == 0.0f) {
        // PWC() fills plain floats, which are then assigned to the test's stored values.
        float pwc130 = 0.0f;
        float pwc150 = 0.0f;
        float pwc170 = 0.0f;
        test.PWC(pwc130, pwc150, pwc170, true, false, recorded_);
        test.pwc130 = pwc130;
        test.pwc150 = pwc150;
        test.pwc170 = pwc170;
    }
    // A score an earlier binding made without the recording is made again, for the class picked.
    if (!DukeScore::isMade(test) || DukeScore::madeWithoutRecording(test, recorded_)) {
        // A class never set is taken as "None" and stored with the score, so the form names the
        // class the score was made for.
        const QString angina = test.printDuckType().isEmpty() ? QStringLiteral("None") : test.printDuckType();
        test.printDuck = float(DukeScore::of(test, recorded_, DukeScore::anginaClass(angina)));
        test.printDuckType = angina;
    }
}

void UIReportBriefView::copyMeasuredRest(BPResult& into) const
{
    // Without a measured resting pressure both values become 0, which pressureText() shows as
    // "--".
    const BPResult* measured = ReportRecordLists::restingPressure(*test_);
    into.systolic = measured ? measured->systolic() : 0.0f;
    into.diastolic = measured ? measured->diastolic() : 0.0f;
}

// Replaces the report's resting pressure by the measured one even when it was edited, whereas
// writeDefaults() leaves an existing one alone.
void UIReportBriefView::takeRestingPressure()
{
    if (!test_)
        return;
    if (!test_->printBPResult())
        test_->printBPResult = detachedPressure();
    BPResult* rest = test_->printBPResult();
    copyMeasuredRest(*rest);
    // Set through setString(), so the new texts count as shown, not edited, and save() does not
    // take them again.
    bpRestSysInput_->setString(pressureText(rest->systolic()));
    bpRestDiaInput_->setString(pressureText(rest->diastolic()));
}

// Both conditions are needed. A value other than 0 is shown even if the recording is unread, since
// it may have been typed or made earlier, and a 0 from a readable recording is shown as the number
// it is.
QString UIReportBriefView::recordedText(float value, const QString& text) const
{
    // A 0 never worked out from a recording that could not be read was not measured.
    return value == 0.0f && unread_ ? StoredValueText::kOutOfRange : text;
}

QString UIReportBriefView::shareText(double maxHR) const
{
    // The prediction is cut to a whole number, as predHRInput_ shows it, so the share agrees with
    // the figures on the form: 150 against 187.6 is 15000 / 187, shown as "80". A prediction below
    // 1 gives "-" instead of a division by zero.
    const auto predicted = double(int(test_->predMaxHR()));
    return predicted > 0 ? wholeNumber(maxHR * 100.0 / predicted) : QStringLiteral("-");
}

// Needs a bound test. In the header the order counts: set the texts, undo the shift of an earlier
// long name, place the columns, and only then lay out the name in the width its column got.
void UIReportBriefView::showTest()
{
    const StressTest& test = *test_;
    const Patient* patient = test.patient();
    idLabel_->setString(patient ? patient->identifier() : QString());
    // Its column asks for the room of the name's longer part at the caption's size: a name longer
    // than the column's design room takes more lines rather than the room of the columns beside it.
    const QFont nameFont = nameLabel_->nameLabel()->font();
    const QString first = patient ? patient->firstname() : QString();
    const QString last = patient ? patient->lastname() : QString();
    const QFontMetricsF nameMetrics(nameFont);
    // This text is only for measuring, as showName() empties it again; the wider part decides
    // because each part can have lines of its own.
    nameLabel_->setString(nameMetrics.horizontalAdvance(first) < nameMetrics.horizontalAdvance(last) ? last : first);
    // The header's columns are placed on its unmoved rows.
    shiftRowsUnderName(0);
    genderLabel_->setString(patient ? patient->genderString() : QString());
    ageLabel_->setString(test.ageString());
    bodyLabel_->setString(QStringLiteral("%1/%2").arg(UISettingsUnitView::heightStringWith(test.height()),
                                                      UISettingsUnitView::weightStringWith(test.weight())));
    // The exercise, as on the page and in the Duke score.
    durationLabel_->setString(UIReportBriefPage::exerciseTime(test));
    protocolLabel_->setString(test.name());
    maxMETLabel_->setString(TestMaximumMET::of(test, recorded_).metWithStage(test));
    placeHeaderColumns();
    showName(patient);

    hrRestInput_->setString(StoredValueText::heartRate(test.printStaticHR()));
    maxHRInput_->setString(recordedText(test.printMaxHR(), wholeNumber(double(test.printMaxHR()))));
    const BPResult* rest = test.printBPResult();
    const BPResult* highest = test.printMaxBPResult();
    bpRestSysInput_->setString(pressureText(rest ? rest->systolic() : 0.0f));
    bpRestDiaInput_->setString(pressureText(rest ? rest->diastolic() : 0.0f));
    bpMaxSysInput_->setString(pressureText(highest ? highest->systolic() : 0.0f));
    bpMaxDiaInput_->setString(pressureText(highest ? highest->diastolic() : 0.0f));
    predHRInput_->setString(QString::number(int(test.predMaxHR())));
    // Uses the stored heart rate and systolic, which the fields above have just been given.
    showRatePressureAndShare();

    // Speed and grade are shown for every type other than the ergometer, the same split that
    // writeRecordedDefaults() and save() make.
    const bool ergometer = test.device_Type() == kErgometer;
    maxloadInput_->setVisible(ergometer);
    maxSpeedInput_->setVisible(!ergometer);
    maxGradeInput_->setVisible(!ergometer);
    if (ergometer) {
        maxloadInput_->setString(recordedText(test.printMaxLoad(), wholeNumber(double(test.printMaxLoad()))));
    } else {
        maxSpeedInput_->setString(
            recordedText(test.printMaxSpeed(), QString::asprintf("%.1f", double(test.printMaxSpeed()))));
        maxGradeInput_->setString(
            recordedText(test.printMaxGrade(), QString::asprintf("%.1f", double(test.printMaxGrade()))));
    }
    for (const auto& [field, value] : {std::pair(pwc130_, test.pwc130()), std::pair(pwc150_, test.pwc150()),
                                       std::pair(pwc170_, test.pwc170())})
        field->setString(recordedText(value, QString::asprintf("%.2f", double(value))));
    duckInput_->setString(DukeScore::text(test));
    duckSelectButton_->setTitle(test.printDuckType());
    duckSelectButton_->setInner(DukeScore::anginaClass(test.printDuckType()));
    // A class picked now would be scored without the recording.
    duckSelectButton_->setEnabled(!unread_);

    setTextOf(testReasonInput_, test.testReason());
    setTextOf(stopReasonInput_, test.stopReason());
    setTextOf(medsInput_, test.med());
    setTextOf(attendingInput_, test.attending());
    setTextOf(findingInput_, test.testResult());
    setTextOf(conclusionInput_, test.conclusion());
    showSTResults();
}

void UIReportBriefView::showSTResults()
{
    if (!test_)
        return;
    const QList<STStressResult*> results = test_->stResults();
    for (int i = 0; i < stControlViews_.size(); ++i) {
        // Results and rows are matched by position. A row without a result gets null, so it drops
        // the result of an earlier test and its save() does nothing.
        STStressResult* result = i < results.size() ? results[i] : nullptr;
        stControlViews_[i]->setStResult(result);
        stControlViews_[i]->setVisible(result != nullptr);
    }
}

void UIReportBriefView::showRatePressureAndShare()
{
    const BPResult* highest = test_->printMaxBPResult();
    const double systolic = highest ? double(highest->systolic()) : 0.0;
    const float maxHR = test_->printMaxHR();
    // Both figures are built on the maximum heart rate, so both are marked as out of range when
    // that rate is. For 170 bpm and 180 mmHg the product is 30600.
    precentPredHRInput_->setString(recordedText(maxHR, shareText(double(maxHR))));
    hrbpInput_->setString(recordedText(maxHR, wholeNumber(double(maxHR) * systolic)));
}

void UIReportBriefView::maxHRChanged(const QString& text)
{
    const double value = LeadingNumber::of(text);
    // At 0 or less the derived fields keep their last figures, so they do not collapse while the
    // number is being retyped.
    if (!test_ || value <= 0)
        return;
    // The systolic is read from its field, not from the test, so an edit not yet saved is counted.
    hrbpInput_->setString(wholeNumber(value * double(fieldNumber(bpMaxSysInput_))));
    precentPredHRInput_->setString(shareText(value));
}

void UIReportBriefView::maxSystolicChanged(const QString& text)
{
    const double value = LeadingNumber::of(text);
    if (!test_ || value <= 0)
        return;
    // Only the product depends on the pressure; the share of the predicted rate stays.
    hrbpInput_->setString(wholeNumber(value * double(fieldNumber(maxHRInput_))));
}

void UIReportBriefView::anginaPicked(const QString& text)
{
    if (!test_)
        return;
    // Class and score go into the test at once, so a page built next shows them without a save().
    test_->printDuckType = text;
    duckSelectButton_->setTitle(text);
    duckSelectButton_->setInner(DukeScore::anginaClass(text));
    // The same deepest ST as at binding: the score must not depend on where it was computed.
    test_->printDuck = float(DukeScore::of(*test_, recorded_, DukeScore::anginaClass(text)));
    duckInput_->setString(DukeScore::text(*test_));
}

QImage UIReportBriefView::buildReportWithBase(const QImage& sheet, int number, int total, int index) const
{
    if (!test_)
        return {};
    // The page object is made anew for each call and so draws the test and the unit setting as
    // they are now. `index` picks the summary page, counted from 0, while `number` and `total` are
    // what is printed on it; build() takes them in a different order.
    return UIReportBriefPage(*test_, recorded_, PrintPageSettings::current().stUnit).build(sheet, index, number, total);
}

int UIReportBriefView::pageCount(const QSizeF& page) const
{
    // Without a test there are no summary pages, in step with the null image buildReportWithBase()
    // returns.
    if (!test_)
        return 0;
    return UIReportBriefPage(*test_, recorded_, PrintPageSettings::current().stUnit).pageCount(page);
}

void UIReportBriefView::moreButtonAction(QAbstractButton* sender)
{
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    // Called before the list views are asked for in the table below.
    settings.viewDidLoad();
    struct Picker
    {
        StandardStateButton* button;
        UIStandardInputTextView* field;
        QString title;
        UISettingsStringsListView* list;
    };
    const Picker pickers[] = {
        {findingResultButton_, findingInput_, tr("Test findings:"), settings.testResultView()},
        {conclusionButton_, conclusionInput_, tr("Conclusion:"), settings.conclusionView()},
        {testReasonControlButton_, testReasonInput_, tr("Test reason:"), settings.testReasonView()},
        {stopReasonControlButton_, stopReasonInput_, tr("Stop reason:"), settings.stopReasonView()},
        {medsControlButton_, medsInput_, tr("Meds:"), settings.medView()},
    };
    for (const Picker& picker : pickers) {
        // A button without an entry, or one whose list is null, opens nothing.
        if (picker.button != sender || !picker.list)
            continue;
        // The callback captures this pointer and not the table entry, so it stays usable even if
        // it runs after the table is gone.
        UIStandardInputTextView* field = picker.field;
        UIItemsSelectorViewController::presentFor(picker.title, *picker.list, field->toPlainText(),
                                                  [field](const QString& text) { field->setChosenText(text); });
        return;
    }
}

// Ends editing by taking the focus away; nothing is written to the test here.
void UIReportBriefView::tap()
{
    findingInput_->clearFocus();
    conclusionInput_->clearFocus();
    for (UIStandardNameInputLabel* row : {hrRestInput_, maxHRInput_, bpRestSysInput_, bpRestDiaInput_, bpMaxSysInput_,
                                          bpMaxDiaInput_, hrbpInput_, maxSpeedInput_, maxGradeInput_, maxloadInput_,
                                          pwc130_, pwc150_, pwc170_, duckInput_})
        row->resignFirstResponder();
    for (UIReportBriefSTControlView* row : stControlViews_)
        row->resignFirstResponder();
}

// Copies the edits into the test. Unlike setTest(), it does not call StressTest::save() itself.
void UIReportBriefView::save()
{
    if (!test_)
        return;
    SettingsViewController::defaultSettings().saveSettings();
    StressTest& test = *test_;
    // The members are passed without parentheses: it is the stored value itself that takeEdited()
    // assigns to, not a copy of its content.
    takeEdited(stopReasonInput_, test.stopReason);
    takeEdited(testReasonInput_, test.testReason);
    takeEdited(findingInput_, test.testResult);
    takeEdited(conclusionInput_, test.conclusion);
    takeEdited(medsInput_, test.med);
    takeEdited(attendingInput_, test.attending);
    takeEdited(hrRestInput_, test.printStaticHR);
    takeEdited(maxHRInput_, test.printMaxHR);
    // The pressure fields write into this object, so it is made here when the test has none.
    if (!test.printBPResult())
        test.printBPResult = detachedPressure();
    takeEdited(bpRestSysInput_, test.printBPResult()->systolic);
    takeEdited(bpRestDiaInput_, test.printBPResult()->diastolic);
    if (!test.printMaxBPResult())
        test.printMaxBPResult = detachedPressure();
    takeEdited(bpMaxSysInput_, test.printMaxBPResult()->systolic);
    takeEdited(bpMaxDiaInput_, test.printMaxBPResult()->diastolic);
    // The hidden fields are skipped because they may still hold the numbers of a test bound
    // earlier.
    if (test.device_Type() == kErgometer) {
        takeEdited(maxloadInput_, test.printMaxLoad);
    } else {
        takeEdited(maxSpeedInput_, test.printMaxSpeed);
        takeEdited(maxGradeInput_, test.printMaxGrade);
    }
    takeEdited(pwc130_, test.pwc130);
    takeEdited(pwc150_, test.pwc150);
    takeEdited(pwc170_, test.pwc170);
    takeEdited(duckInput_, test.printDuck);
    // anginaPicked() has usually stored the class already; comparing first avoids writing the same
    // one again.
    if (duckSelectButton_->title() != test.printDuckType())
        test.printDuckType = duckSelectButton_->title();
    for (UIReportBriefSTControlView* row : stControlViews_)
        row->save();
}

} // namespace corvana
