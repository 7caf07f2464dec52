/*
 * Builds the live screen's left column from top to bottom, each block placed from the bottom of
 * the one before, and then shows the state handed to it. Rows fall into two groups: those under
 * the patient's name, which move when the name needs more lines, and those at the foot, which keep
 * their distance to the bottom edge. showName() settles the first group from positions noted once
 * during construction, and resizeEvent() shifts the second before calling it again. Heart rate and
 * SpO2 arrive through queued calls, while the other setters act at once on the main thread.
 */
#include "app/monitor/UILeftView.h"

#include "app/control/ECGLayoutCycle.h"
#include "app/control/MainLog.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UIVeltroBLEView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/Patient.h"
#include "app/settings/BundlePicture.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace corvana {

namespace {

constexpr const char* kCaptionColor = "606972";
constexpr const char* kUnitColor = "9ca8ba";
constexpr const char* kValueColor = "52b6b8";
// An earlier reading's values, and the note that says why they are not current.
constexpr const char* kEarlierValueColor = "9ca8ba";
constexpr const char* kProblemColor = "ec6075";
// Type smaller than this is hard to read at arm's length, whatever the screen.
constexpr int kLegiblePixels = 12;
// Shown, but not live: an idle blood-pressure entry, a heart rate held for noise.
constexpr qreal kHeldAlpha = 0.3;
const QString kNoisyECGTip = QStringLiteral("Every lead is too noisy to count beats: the heart rate is held.");
constexpr qreal kToolSize = 120;
// A tool of 120 at a step of 150 leaves a gap of 30; the least step below leaves 10.
constexpr qreal kToolStep = 150;
// A long name may close the tools up to this step, each keeping a gap of its own to the next.
constexpr qreal kToolStepLeast = 130;
// Seven rows of tools, the end and report buttons sharing one.
constexpr int kToolGaps = 6;
constexpr qreal kNameFontSize = 54;
// The name may use the column's width but for a thin margin: it is the panel's widest text.
constexpr qreal kNameInset = 8;
constexpr qreal kNameHeight = 71;
// A name on more lines takes up to this much more, the gender and age moving down into the gap
// above the heart rate.
constexpr qreal kNameSecondLine = 26;
// Used twice: between photo and name, and between name and gender. showName() relies on the same
// gap when it places the gender label.
constexpr qreal kNameGap = 6;
// The rows kept at the column's foot begin this far above it; the tools keep their own gap to them.
constexpr qreal kFootRowsTop = 440;
// Taken off the free height in showName(), so the last tool ends at least this far above the foot
// rows when the tools can close up enough.
constexpr qreal kToolGap = 10;
// The device's row: its icon with a line of status under it, or the pedal-rate gauge.
constexpr qreal kDeviceRowTop = 420;
// The row ends 420 - 180 = 240 above the bottom edge, 16 clear of the amplifier box, which starts
// at 224.
constexpr qreal kDeviceRowHeight = 180;

// QRect::bottom() is one pixel less than y + height, so the sum is used to stack rows without an
// overlap.
qreal bottomOf(const QWidget* view)
{
    return view->geometry().y() + view->geometry().height();
}

} // namespace

UILeftView::UILeftView(const QRectF& frame, SettingsStore& settings, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_style(scale)
{
    setGeometry(frame.toRect());
    setViewBackground(this, Qt::white);

    // The order matters: the vital signs are placed from the gender label, and the tools from the
    // SpO2 value.
    buildPatientBox();
    buildVitalSigns();
    buildTools(bottomOf(m_spO2ValueLabel) + (-63 + 72 + 70) * scale);
    // Must run after the rows above exist and before the foot rows are made. It takes in every
    // direct child below the gender label, so a foot row made earlier would move with the name.
    noteRowsUnderName();
    // Set once the rows under the gender and age have their places.
    showName(QStringLiteral("Name"), QString());
    // The button has no picture until this call, and keeps none if the stored style is unknown.
    ecgStyleButton(ECGLayoutCycle::storedStyle(settings));

    const qreal w = width();
    const qreal h = height();
    keepAtBottom(
        separator(QRectF((w - kToolSize * scale) / 2, h - kFootRowsTop * scale, kToolSize * scale, 2 * scale), "ededed"));
    m_veltroView = new UIVeltroBLEView(QRectF(0, h - 224 * scale, w, 130 * scale), scale, this);
    keepAtBottom(m_veltroView);
    // The height that the foot rows were placed for; the first resize event measures its shift
    // from here.
    m_laidOutHeight = height();
}

QRectF UILeftView::scaled(qreal x, qreal y, qreal w, qreal h) const
{
    return QRectF(x * m_scale, y * m_scale, w * m_scale, h * m_scale);
}

// The view must already stand in its place for the current height, since later resizes only shift
// it by the difference.
void UILeftView::keepAtBottom(QWidget* view)
{
    m_bottomAnchored.append(view);
}

QLabel* UILeftView::caption(const QRectF& frame, const QString& text)
{
    return makeStandardTextLabel(this, frame, kCaptionColor, text, Qt::AlignLeft | Qt::AlignVCenter,
                                 StandardFonts::regular(30 * m_scale));
}

QLabel* UILeftView::unit(const QRectF& frame, const QString& text)
{
    return makeStandardTextLabel(this, frame, kUnitColor, text, Qt::AlignRight | Qt::AlignVCenter,
                                 StandardFonts::regular(30 * m_scale));
}

// Starts as "--", the same text that the clearing methods put back.
QLabel* UILeftView::valueLabel(const QRectF& frame, qreal fontSize)
{
    QLabel* label = makeStandardTextLabel(this, frame, kValueColor, QStringLiteral("--"),
                                          Qt::AlignRight | Qt::AlignVCenter,
                                          StandardFonts::font(StandardFonts::Face::HelveticaBold, fontSize * m_scale));
    label->setWordWrap(true);
    return label;
}

QLabel* UILeftView::separator(const QRectF& frame, const char* colorHex)
{
    auto* line = new QLabel(this);
    line->setGeometry(frame.toRect());
    setViewBackground(line, Tolvane::colorFromHEXString(QLatin1String(colorHex)));
    return line;
}

QLabel* UILeftView::pictureView(const QRectF& frame, const char* name)
{
    auto* view = new QLabel(this);
    // Set before the picture is loaded, because the picture is asked for in the view's size.
    view->setGeometry(frame.toRect());
    view->setPixmap(QPixmap::fromImage(bundlePicture(kBundle, name, view->size())));
    return view;
}

void UILeftView::buildPatientBox()
{
    const qreal w = width();
    const QRectF photo((w - 160 * m_scale) / 2, 30 * m_scale, 160 * m_scale, 160 * m_scale);
    m_patientButton = new StandardStateButton(photo, this);
    // Half of the photo's side of 160, which makes the button a circle.
    m_patientButton->setCornerRadius(80 * m_scale);
    m_patientButton->setClipsToBounds(true);
    m_patientButton->setBorderColor(m_style.normalColor());
    m_patientButton->setBorderWidth(3 * m_scale);
    m_patientButton->setFaceColor(Qt::white);
    // Both buttons share one frame, and showPatient() fades one in and the other out, so the
    // layout never changes between them.
    setViewAlpha(m_patientButton, 0);

    m_createPatientButton = new StandardStateButton(photo, this);
    m_createPatientButton->setClipsToBounds(true);
    m_createPatientButton->setFont(StandardFonts::medium(90 * m_scale));
    const QImage add = bundlePicture(kBundle, "add", photo.size().toSize());
    m_createPatientButton->setBackgroundImage(add, ControlState::Normal);
    m_createPatientButton->setBackgroundImage(add, ControlState::Highlighted);

    // At a scale of 1 the photo ends at 190, the name starts at 196 and the gender label at 196 +
    // 71 + 6 = 273.
    const qreal y4 = photo.bottom() + kNameGap * m_scale;
    m_patientNameView = new NameLinesView("294559", Qt::AlignCenter, this);
    m_patientNameView->setGeometry(
        QRectF(kNameInset * m_scale, y4, w - 2 * kNameInset * m_scale, kNameHeight * m_scale).toRect());
    m_patientGenderLabel = makeStandardTextLabel(
        this, QRectF(30 * m_scale, y4 + (kNameHeight + kNameGap) * m_scale, w - 60 * m_scale, 36 * m_scale),
        kCaptionColor, QStringLiteral("Gender Age"), Qt::AlignCenter, StandardFonts::regular(30 * m_scale));
}

// Rows chain downwards through bottomOf(), so a changed height or gap moves all that follows, the
// tools included. Captions and units share one row from opposite edges.
void UILeftView::buildVitalSigns()
{
    const qreal w = width();
    const qreal s = m_scale;
    QLabel* hr = caption(QRectF(30 * s, bottomOf(m_patientGenderLabel) + 32 * s, 100 * s, 36 * s), QStringLiteral("HR"));
    QLabel* bpm = unit(QRectF(0, hr->y(), w - 30 * s, 36 * s), QStringLiteral("bpm"));
    m_heartValueLabel = valueLabel(QRectF(0, bottomOf(bpm) + 18 * s, w - 30 * s, 100 * s), 100);
    // The icon is as tall as the distance it is moved up, so its foot lines up with the foot of
    // the value.
    m_heartImageView = pictureView(QRectF(20 * s, bottomOf(m_heartValueLabel) - 60 * s, 60 * s, 60 * s), "hr");
    m_hrrValueLabel = valueLabel(QRectF(0, bottomOf(m_heartValueLabel) + 22 * s, w - 30 * s, 70 * s), 70);
    QLabel* hrr = caption(QRectF(30 * s, bottomOf(m_hrrValueLabel) - 36 * s, 100 * s, 36 * s), QStringLiteral("HRR"));
    QLabel* line = separator(QRectF(30 * s, bottomOf(hrr) + 36 * s, w - 60 * s, 2 * s), "eeeeee");

    QLabel* bp = caption(QRectF(30 * s, bottomOf(line) + 30 * s, 100 * s, 36 * s), QStringLiteral("BP"));
    // Kept in a list because showBPCurrent() hides both when the failure note takes their place.
    m_bpCaptions = {bp, unit(QRectF(0, bp->y(), w - 30 * s, 36 * s), QStringLiteral("mmHg"))};
    // 40 narrower than the diastolic value, to leave room for the dividing line's picture, which
    // then ends at the common right margin of 30.
    const QRectF systolic(0, bottomOf(bp) + 24 * s, w - 70 * s, 100 * s);
    m_systolicLabel = valueLabel(systolic, 100);
    // The entry field has the same frame as the value label and is made after it, so it lies on
    // top.
    m_systolicField = new UIBPTextField(systolic, s, this);
    m_sepBPImageView = pictureView(QRectF(systolic.right(), systolic.y() + 12 * s, 40 * s, 76 * s), "line");
    const QRectF diastolic(0, systolic.y() + 120 * s, w - 30 * s, 100 * s);
    m_diastolicLabel = valueLabel(diastolic, 100);
    m_diastolicField = new UIBPTextField(diastolic, s, this);
    UIBPTextField::pairUp(m_systolicField, m_diastolicField);
    // The member is looked up when a pair arrives, not now, so the owner may set or replace its
    // handler after construction.
    m_diastolicField->setHandler([this](float sys, float dia) {
        if (m_handler_BP)
            m_handler_BP(sys, dia);
    });
    m_requestBPButton = new StandardStateButton(QRectF(20 * s, diastolic.bottom() - 60 * s, 60 * s, 60 * s), this);
    m_requestBPButton->setBackgroundImage(bundlePicture(kBundle, "bp", m_requestBPButton->size()), ControlState::Normal);
    // The values start 30 + 36 + 24 = 90 below the line, so the note gets 86 of that, with 2 free
    // above and below.
    buildBPNote(QRectF(30 * s, bottomOf(line) + 2 * s, w - 60 * s, systolic.y() - bottomOf(line) - 4 * s));

    QLabel* line2 = separator(QRectF(30 * s, diastolic.bottom() + 28 * s, w - 60 * s, 2 * s), "eeeeee");
    QLabel* spo2 = caption(QRectF(30 * s, bottomOf(line2) + 30 * s, 100 * s, 35 * s), QStringLiteral("SpO2"));
    QLabel* percent = unit(QRectF(0, spo2->y(), w - 30 * s, 35 * s), QStringLiteral("%"));
    m_spO2ValueLabel = valueLabel(QRectF(0, bottomOf(percent) + 24 * s, w - 30 * s, 100 * s), 100);
    auto* icon = new StandardStateButton(QRectF(20 * s, bottomOf(m_spO2ValueLabel) - 63 * s, 60 * s, 60 * s), this);
    icon->setBackgroundImage(bundlePicture(kBundle, "spo", icon->size()), ControlState::Normal);
}

// The type is held at a legible size: 36 at a scale of 0.25 would be 9 pixels, so 12 is used. The
// label starts hidden, as no request has failed yet.
void UILeftView::buildBPNote(const QRectF& room)
{
    QFont font = StandardFonts::semiBold(36 * m_scale);
    font.setPixelSize(std::max(font.pixelSize(), kLegiblePixels));
    m_bpNoteLabel = makeStandardTextLabel(this, room, kProblemColor, QString(), Qt::AlignCenter, font);
    m_bpNoteLabel->hide();
}

// The note and the captions occupy the same strip, so exactly one of them is visible. The values
// stay on show either way and only change colour.
void UILeftView::showBPCurrent(bool current)
{
    m_bpNoteLabel->setVisible(!current);
    for (QLabel* caption : std::as_const(m_bpCaptions))
        caption->setVisible(current);
    for (QLabel* value : {m_systolicLabel, m_diastolicLabel})
        palette::setTextColor(value, palette::hex(current ? kValueColor : kEarlierValueColor));
}

// Diastolic comes first here, while the entry handler gets systolic first. Both are plain
// integers, so a swapped call would still compile.
void UILeftView::showBP(int diastolic, int systolic)
{
    m_systolicLabel->setText(QString::number(systolic));
    m_diastolicLabel->setText(QString::number(diastolic));
    showBPCurrent(true);
}

// The numbers are left alone: they turn grey under the note until showBP() or clearBP() makes the
// block current again.
void UILeftView::bpRequestFailed(const QString& text)
{
    m_bpNoteLabel->setText(text);
    showBPCurrent(false);
}

void UILeftView::clearBP()
{
    for (QLabel* value : {m_systolicLabel, m_diastolicLabel})
        value->setText(QStringLiteral("--"));
    // Also takes away a failure note, which setting the texts alone would leave standing.
    showBPCurrent(true);
}

// Centred in the column at the width it has now. Without a disabled picture only the title colour
// is set for that state.
StandardStateButton* UILeftView::toolButton(qreal y, const char* normal, const char* disabled)
{
    const qreal side = kToolSize * m_scale;
    auto* button = new StandardStateButton(QRectF((width() - side) / 2, y, side, side), this);
    const QSize size = button->size();
    button->setBackgroundImage(bundlePicture(kBundle, normal, size), ControlState::Normal);
    if (disabled)
        button->setBackgroundImage(bundlePicture(kBundle, disabled, size), ControlState::Disabled);
    button->setTitleColor(m_style.buttonColor(), ControlState::Normal);
    button->setTitleColor(m_style.buttonDisableColor(), ControlState::Disabled);
    return button;
}

// y0 is the top of the first tool, and each further row is one full step lower.
// noteRowsUnderName() works out the row numbers from these positions, so uneven steps would upset
// the closing up of the tools.
void UILeftView::buildTools(qreal y0)
{
    const qreal step = kToolStep * m_scale;
    m_recordVideoButton = toolButton(y0, "video", "video_disable");
    m_recordVideoButton->setEnabled(false);
    m_ECGStyleButton = toolButton(y0 + step, "3x4");
    // Clears the picture that toolButton() just set, since the stored layout style decides which
    // one is shown.
    m_ECGStyleButton->setBackgroundImage(QImage(), ControlState::Normal);
    m_muteButton = toolButton(y0 + 2 * step, "sound");
    m_muteButton->setBackgroundImage(bundlePicture(kBundle, "mute", m_muteButton->size()), ControlState::Selected);
    m_addEventButton = toolButton(y0 + 3 * step, "mark", "mark_disable");
    m_addEventButton->setEnabled(false);
    m_autoPrintButton = toolButton(y0 + 4 * step, "autoprint", "autoprint_disable");
    m_autoPrintButton->setBackgroundImage(bundlePicture(kBundle, "autoprint_lighted", m_autoPrintButton->size()),
                                          ControlState::Highlighted);
    m_endButton = toolButton(y0 + 5 * step, "end", "end_disable");
    // Shares the end button's row and starts transparent; applyControls() shows or hides each of
    // the two on its own.
    m_reportButton = toolButton(y0 + 5 * step, "print_selected");
    setViewAlpha(m_reportButton, 0);
    m_homeButton = toolButton(y0 + 6 * step, "homepage", "homepage_disable");
}

// Null only lets go of the present view. A replaced view is taken off the anchored list but
// neither hidden nor deleted here.
void UILeftView::setDeviceControlView(QWidget* view)
{
    // Handing in the same view again must not list it twice, or each resize would move it by
    // double the difference.
    if (m_deviceControlView)
        m_bottomAnchored.removeAll(m_deviceControlView);
    m_deviceControlView = view;
    if (!view)
        return;
    // The column becomes the parent and so deletes the view with itself. Qt hides a widget when
    // its parent changes, hence the show() below.
    view->setParent(this);
    view->setGeometry(QRectF(0, height() - kDeviceRowTop * m_scale, width(), kDeviceRowHeight * m_scale).toRect());
    view->show();
    keepAtBottom(view);
}

void UILeftView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Going from 1000 to 900 gives -100, and every anchored view moves up by that much.
    const int dy = height() - m_laidOutHeight;
    m_laidOutHeight = height();
    for (QWidget* view : std::as_const(m_bottomAnchored))
        if (view)
            view->move(view->x(), view->y() + dy);
    // The room a long name may take changes with the column's height.
    if (m_patientNameView)
        showName(m_firstName, m_lastName);
}

// The pointer is kept and read again at each refresh, so the patient must live until another one,
// or null, is handed in.
void UILeftView::letPatient(Patient* patient)
{
    m_currentP = patient;
    showPatient();
    // One timer is made for the first patient and goes on running. It calls showPatient(), which
    // reads m_currentP afresh, so a new patient needs no new timer and edits to the record show
    // within ten seconds.
    if (patient && !m_testTimer) {
        m_testTimer = new QTimer(this);
        m_testTimer->setInterval(kPatientRefreshMs);
        connect(m_testTimer, &QTimer::timeout, this, &UILeftView::showPatient);
        m_testTimer->start();
    }
}

const char* UILeftView::faceImageName(int64_t gender)
{
    switch (gender) {
    case 2:
        return "female_face";
    case 1:
        return "male_face";
    default:
        return "unknow_face";
    }
}

void UILeftView::showPatient()
{
    Patient* patient = m_currentP;
    setViewAlpha(m_createPatientButton, patient ? 0 : 1);
    setViewAlpha(m_patientButton, patient ? 1 : 0);
    if (!patient) {
        showName(QStringLiteral("Name"), QString());
        m_patientGenderLabel->setText(QStringLiteral("Gender Age"));
        return;
    }
    showName(patient->firstname(), patient->lastname());
    m_patientGenderLabel->setText(QStringLiteral("%1 %2").arg(patient->genderString(), patient->ageString()));

    const QSize size = m_patientButton->size();
    QImage photo = QImage::fromData(patient->faceimage());
    // Missing or unreadable photo data gives a null image, and the drawn face for the gender is
    // used instead.
    if (!photo.isNull()) {
        // Fills the whole button and lets the longer side run over: 300 by 400 becomes about 160
        // by 213 on a button of 160.
        photo = photo.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    } else {
        // An unset gender counts as 0, which leads to the face for an unknown one.
        const char* file = faceImageName(patient->gender.isSet() ? patient->gender() : 0);
        photo = bundlePicture(kFaceBundle, file, size);
        if (photo.isNull())
            MainLog::shared().logWith(QStringLiteral("UILeftView letPatient image is nil. patient bundle is %1, file is:%2")
                                          .arg(QLatin1String(kFaceBundle), QLatin1String(file)));
    }
    m_patientButton->setBackgroundImage(photo, ControlState::Normal);
    m_patientButton->setBorderColor(patient->genderColor(m_style.genderColors()));
}

// Runs once, while every row stands where a name of the usual room leaves it. These positions are
// the fixed base for showName(), which never adds to an earlier move.
void UILeftView::noteRowsUnderName()
{
    m_genderTop = m_patientGenderLabel->y();
    const int toolsTop = m_recordVideoButton->y();
    const qreal step = kToolStep * m_scale;
    for (QWidget* view : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Passes over the photo, the name and the gender label itself, which showName() places
        // directly.
        if (view->y() <= m_genderTop)
            continue;
        // Rows above the tools have no gaps over them. The home button, six steps down, gets 6,
        // while the end and report buttons both get 5.
        const int gaps = view->y() < toolsTop ? 0 : std::min(kToolGaps, qRound((view->y() - toolsTop) / step));
        m_underName.append({view, view->y(), gaps});
    }
    m_toolsBottom = int(bottomOf(m_homeButton));
}

// Keeps the name for resizeEvent(), fits it into the free height and then places every row under
// it from its noted top. Calling it again with the same name and height therefore gives the same
// layout.
void UILeftView::showName(const QString& first, const QString& last)
{
    m_firstName = first;
    m_lastName = last;
    const qreal s = m_scale;
    // The name tells one patient from another: never in smaller type than the gender and age
    // under it, on more lines rather, in the room down to them and then in the room the column
    // has above its foot, the rows under the name moving down with it. Only a name that room
    // cannot hold whole takes the gaps between the tools too: they stay where the hand knows them
    // for any other. (A column shorter than its rows has no room above its foot: the tools close
    // up to keep clear of it.)
    const qreal footRoom = height() - (kFootRowsTop + kToolGap) * s - m_toolsBottom;
    const qreal leastStep = kToolStepLeast * s;
    // At a scale of 1 this is 6 * (150 - 130) = 120.
    const qreal gapsRoom = kToolGaps * (kToolStep * s - leastStep);
    const QFont font = StandardFonts::semiBold(kNameFontSize * s);
    const qreal usualRoom = (kNameHeight + kNameSecondLine) * s;
    m_patientNameView->showName(first, last, font, m_patientGenderLabel->font(), usualRoom + std::max(0.0, footRoom));
    // A second try with the tools' gaps added, made only when the first had to cut the name.
    if (m_patientNameView->set().cut)
        m_patientNameView->showName(first, last, font, m_patientGenderLabel->font(),
                                    usualRoom + std::max(0.0, footRoom + gapsRoom));
    // Read after the name is laid out, since its final height decides where the rest goes.
    const int genderTop = int(bottomOf(m_patientNameView)) + qRound(kNameGap * s);
    m_patientGenderLabel->move(m_patientGenderLabel->x(), genderTop);
    // The gender and age first take the gap above the heart rate.
    const int down = std::max(0, genderTop - m_genderTop - qRound(kNameSecondLine * s));
    // Spreads what the foot room cannot take over the six gaps. At a scale of 1, with down = 90
    // and footRoom = 30, each gap closes by 60 / 6 = 10: the first tool moves 90 and the home
    // button 90 - 60 = 30, just the room there was. A negative footRoom closes the gaps even when
    // down is 0.
    const qreal closeUp = std::clamp((down - footRoom) / kToolGaps, 0.0, kToolStep * s - leastStep);
    for (const RowUnderName& row : std::as_const(m_underName))
        if (row.view)
            row.view->move(row.view->x(), row.top + down - qCeil(row.toolGapsAbove * closeUp));
}

// A maximum of 180 and a rate of 150 give 30; a rate of 190 gives -10.
QString UILeftView::heartRateReserveText(int32_t heartRate, int64_t maxPredHR)
{
    if (maxPredHR < 1)
        return QStringLiteral("--");
    return QString::number(maxPredHR - heartRate);
}

void UILeftView::heartRate(int32_t heartRate, int64_t targetHR, int64_t maxPredHR)
{
    Q_UNUSED(targetHR);
    // Copies of the numbers are queued to the column's own thread, so labels are only touched
    // there. Even a call from the main thread takes effect later, in the order of the calls.
    QMetaObject::invokeMethod(
        this,
        [this, heartRate, maxPredHR] {
            m_heartValueLabel->setText(QString::number(heartRate));
            m_hrrValueLabel->setText(heartRateReserveText(heartRate, maxPredHR));
        },
        Qt::QueuedConnection);
}

// Changes only the look: the last number stays, and a new heart rate does not lift the fade.
void UILeftView::noisyECG(bool noisy)
{
    setViewAlpha(m_heartValueLabel, noisy ? kHeldAlpha : 1.0);
    m_heartValueLabel->setToolTip(noisy ? kNoisyECGTip : QString());
}

void UILeftView::spO2(int32_t value)
{
    QMetaObject::invokeMethod(
        this, [this, value] { m_spO2ValueLabel->setText(QString::number(value)); }, Qt::QueuedConnection);
}

void UILeftView::enableBPTo(bool enabled)
{
    // A field turned off while an alert has the keyboard sees no end of editing.
    if (!enabled)
        m_systolicField->emptyPair();
    // The request button is switched off but not faded, unlike the values and fields below.
    m_requestBPButton->setEnabled(enabled);
    m_systolicLabel->setEnabled(enabled);
    m_diastolicLabel->setEnabled(enabled);
    m_systolicField->setEnabled(enabled);
    m_diastolicField->setEnabled(enabled);
    const qreal alpha = enabled ? 1.0 : kHeldAlpha;
    for (QWidget* view : {static_cast<QWidget*>(m_systolicLabel), static_cast<QWidget*>(m_diastolicLabel),
                          static_cast<QWidget*>(m_sepBPImageView), static_cast<QWidget*>(m_systolicField),
                          static_cast<QWidget*>(m_diastolicField)})
        setViewAlpha(view, alpha);
}

const char* UILeftView::styleImageName(int64_t style)
{
    switch (style) {
    case 3:
        return "3x4";
    case 2:
        return "6x2";
    case 1:
        return "12x1";
    default:
        return nullptr;
    }
}

void UILeftView::ecgStyleButton(int64_t style)
{
    const char* name = styleImageName(style);
    // An unknown style keeps the present picture.
    if (!name)
        return;
    const QImage image = bundlePicture(kBundle, name, m_ECGStyleButton->size());
    if (image.isNull())
        MainLog::shared().logWith(
            QStringLiteral("UILeftView ecgStyleButton image is nil. bundle is %1").arg(QLatin1String(kBundle)));
    m_ECGStyleButton->setBackgroundImage(image, ControlState::Normal);
}

// Each item is tested for being given before its value is read, so a given false switches
// something off while a missing item changes nothing. Shown and enabled are separate for the end
// and report buttons.
void UILeftView::applyControls(const MainScreenControls& controls)
{
    if (controls.bpEntry)
        enableBPTo(*controls.bpEntry);
    if (controls.addEvent)
        m_addEventButton->setEnabled(*controls.addEvent);
    if (controls.autoPrint)
        m_autoPrintButton->setEnabled(*controls.autoPrint);
    if (controls.reportShown)
        setViewAlpha(m_reportButton, *controls.reportShown ? 1 : 0);
    if (controls.reportEnabled)
        m_reportButton->setEnabled(*controls.reportEnabled);
    if (controls.endShown)
        setViewAlpha(m_endButton, *controls.endShown ? 1 : 0);
    if (controls.endEnabled)
        m_endButton->setEnabled(*controls.endEnabled);
    if (controls.homeEnabled)
        m_homeButton->setEnabled(*controls.homeEnabled);
}

// Without a patient the create button returns in place of the photo, with the placeholder name and
// gender.
void UILeftView::showHome()
{
    letPatient(nullptr);
    showNoVitalSigns();
    clearBP();
}

void UILeftView::clearValues()
{
    // Queued as heartRate() and spO2() queue theirs: a value handed in before cannot land after.
    QMetaObject::invokeMethod(this, [this] { showNoVitalSigns(); }, Qt::QueuedConnection);
    // The fade and the pressures are set by direct calls, so they can be cleared at once without a
    // queue.
    noisyECG(false);
    clearBP();
}

// Leaves the pressures out, because clearing those must also reset the failure note and is the
// work of clearBP().
void UILeftView::showNoVitalSigns()
{
    for (QLabel* label : {m_heartValueLabel, m_hrrValueLabel, m_spO2ValueLabel})
        label->setText(QStringLiteral("--"));
}

} // namespace corvana
