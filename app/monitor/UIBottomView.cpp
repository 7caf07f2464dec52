/*
 * Builds the live ECG sweep with a review view over the same area and keeps the two in step. The
 * sweep is made first and is the reference: the review view copies its scale, input rate and
 * style, and the buttons read the current speed and gain from it. A press on a rate button works
 * out the next value and writes it to both views. Speed also decides how many seconds fit the
 * review width, so that length is passed on to the top view's progress view. Long leads are saved
 * as soon as they are picked.
 */
#include "app/monitor/UIBottomView.h"

#include "app/control/ECGLayoutCycle.h"
#include "app/monitor/TopPanelBar.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/settings/BundlePicture.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/controls/UIStandardRateControlButton.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "ecgtools/review/UIECGReView.h"
#include "ecgtools/review/UIECGReviewLocationView.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

namespace corvana {

namespace {

const QString k6x2LongLeadKey = QStringLiteral("realtime_6x2_longlead");
const QString k3x4LongLeadKey = QStringLiteral("realtime_3x4_longlead");
const QString kReviewLongLeadKey = QStringLiteral("review_longlead");
const QString kContinuousKey = QStringLiteral("review_continunce_mode");
const QString kDefaultLongLead = QStringLiteral("II");
constexpr float kTraceGapMm = 8;
constexpr float kColumnGapMm = 8;
constexpr float kDefaultInputRate = 660;
constexpr const char* kTraceColor = "1d2023";

// The stored long-lead key of a layout, none for layouts without a long lead of their own.
const QString* longLeadKeyFor(int64_t style)
{
    // A pointer lets callers tell a layout without a key from one whose stored name is empty. It
    // stays valid because the keys live as long as the program.
    if (style == 3)
        return &k3x4LongLeadKey;
    if (style == 2)
        return &k6x2LongLeadKey;
    return nullptr;
}

QString speedTitle(float speed)
{
    // QString::number drops trailing zeros, so 25 reads "25 mm/s" and 12.5 reads "12.5 mm/s".
    return QStringLiteral("%1 mm/s").arg(QString::number(speed));
}

QString gainTitle(float gain)
{
    return QStringLiteral("%1 mm/mV").arg(QString::number(gain));
}

} // namespace

UIBottomView::UIBottomView(const QRectF& frame, SettingsStore& settings, float scale, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_scale(scale)
{
    setGeometry(frame.toRect());
    setViewBackground(this, Qt::white);
    clipToRoundedCorners(this, 16 * scale);

    const QRectF ecgFrame(30 * scale, 30 * scale, width() - 60 * scale, height() - 60 * scale);
    // The order matters: the review view and the buttons read from the sweep, so it must exist
    // first. Later siblings also stack higher in Qt, which puts the review view over the sweep and
    // the buttons over both.
    buildRecordingView(ecgFrame);
    buildReviewView(ecgFrame);
    buildRateButtons();
    m_infoLabel = makeStandardTextLabel(this, QRectF(60 * scale, height() - 86 * scale, 300, 30 * scale), "294559",
                                        QStringLiteral("ECG device info."), Qt::AlignLeft | Qt::AlignVCenter,
                                        StandardFonts::regular(26 * scale));
    // On the device line's middle, right of it to the panel's right margin; a little taller than
    // that line so the whole text height shows on small screens too.
    const qreal noteLeft = m_infoLabel->geometry().right() + 30 * scale;
    // Both lines have their middle 71 units above the bottom edge: 86 less half of 30 for the
    // device line, 91 less half of 40 for this one.
    m_printNoteLabel = makeStandardTextLabel(
        this, QRectF(noteLeft, height() - 91 * scale, width() - 60 * scale - noteLeft, 40 * scale), "294559",
        QString(), Qt::AlignRight | Qt::AlignVCenter, StandardFonts::regular(26 * scale));
    // Needs the finished review view, whose width, scale and speed give the duration.
    passReviewDuration();
}

QString UIBottomView::longLeadFor(int64_t style, const SettingsStore& settings)
{
    // "II" covers two cases: a style without a key and a key with nothing stored.
    const QString* key = longLeadKeyFor(style);
    const QString stored = key ? settings.value(*key).toString() : QString();
    return stored.isEmpty() ? kDefaultLongLead : stored;
}

void UIBottomView::paintPaper(UIECGBackgroundView* paper) const
{
    zkStressTestGlobal(m_scale).paintGrid(*paper);
}

void UIBottomView::buildRecordingView(const QRectF& frame)
{
    const int64_t layout = ECGLayoutCycle::storedStyle(m_settings);
    auto* sweep = new UIECGRecordingView(frame, this);
    sweep->setPix_per_mm(kPointsPerMm * m_scale);
    sweep->setBackground_color(Qt::white);
    sweep->setSpace_pix(static_cast<uint64_t>(kTraceGapMm));
    sweep->setECG_rate(kDefaultInputRate);
    paintPaper(sweep->backgroundView());
    sweep->setStandard_text_font(StandardFonts::medium(26 * m_scale));
    sweep->setStandard_text_color(Qt::black);
    sweep->setEcg_line_color(Tolvane::colorFromHEXString(QLatin1String(kTraceColor)));
    sweep->setEcg_line_width(3.6f * m_scale);
    sweep->setSpace6x2PerRow(kColumnGapMm);
    sweep->setSpace3x4PerRow(kColumnGapMm);
    sweep->setStyle(layout);
    // The lead name depends on the layout, so both come from the same stored style.
    sweep->setLong_lead_name(longLeadFor(layout, m_settings));
    sweep->setDelegate(this);
    m_recordingECGView = sweep;
}

void UIBottomView::buildReviewView(const QRectF& frame)
{
    auto* review = new UIECGReView(frame.toRect(), this);
    paintPaper(review->bgView());
    // Taken from the sweep and not from the constants again, so that a millimetre and a second
    // mean the same in both views.
    review->setPix_per_mm(m_recordingECGView->pix_per_mm());
    review->setECG_rate(m_recordingECGView->ECG_rate());
    review->setY_rate(10);
    review->setX_speed(25);
    review->setStyle(m_recordingECGView->style());
    // Where the store gives no usable value, these conversions yield false and lead 0.
    review->setIsContinunceMode(m_settings.value(kContinuousKey).toBool());
    review->setLongLead(m_settings.value(kReviewLongLeadKey).toLongLong());
    review->setLeadNameFontDictionary(
        zkTextAttributes(StandardFonts::medium(20 * m_scale), Qt::black, Qt::AlignHCenter, Qt::white));
    review->setLineWidth(3.4f * m_scale);
    review->setLineColor(Tolvane::colorFromHEXString(QLatin1String(kTraceColor)));
    review->locationView()->setBorderWidth(2 * m_scale);
    review->setLongLeadChangedHandler([this](int64_t lead) { reviewLongLeadPicked(lead); });
    // Starts hidden; showReview changes only this opacity, so the view keeps its settings while
    // out of sight.
    setViewAlpha(review, 0);
    m_ecgReView = review;

    const qreal side = 120 * m_scale;
    const QSize size(qRound(side), qRound(side));
    // The arrows are children of the review view, so their frames are in its coordinates. This one
    // is 120 units wide and centred 60 from the right edge, so it ends exactly at that edge; the
    // other starts at the left edge in the same way.
    m_nextButton = new StandardStateButton(QRectF(review->width() - 60 * m_scale - side / 2,
                                                  review->height() / 2.0 - side / 2, side, side),
                                           review);
    m_nextButton->setBackgroundImage(bundlePicture(kBundle, "next", size), ControlState::Normal);
    connect(m_nextButton, &QAbstractButton::clicked, this, &UIBottomView::nextButtonAction);
    // Centred on the panel's height, so it sits a little lower than the next button.
    m_preButton = new StandardStateButton(QRectF(60 * m_scale - side / 2, height() / 2.0 - side / 2, side, side), review);
    m_preButton->setBackgroundImage(bundlePicture(kBundle, "pre", size), ControlState::Normal);
    connect(m_preButton, &QAbstractButton::clicked, this, &UIBottomView::preButtonAction);
}

void UIBottomView::buildRateButtons()
{
    const qreal s = m_scale;
    const QMarginsF insets(-5 * s, -4 * s, 5 * s, 4 * s);
    m_xSpeedButton = new UIStandardRateControlButton(QRectF(width() - 479 * s, 16 * s, 235 * s, 115 * s), this);
    m_xSpeedButton->setTitle(speedTitle(m_recordingECGView->x_speed()));
    m_xSpeedButton->setTitleInsets(insets);
    connect(m_xSpeedButton, &QAbstractButton::clicked, this, &UIBottomView::xSpeedChanged);
    // QRect's right() is one less than left plus width, so adding 1 sets this button directly
    // against the first. The pair ends 9 units from the panel's right edge: 479 - 235 - 235.
    m_yRateButton = new UIStandardRateControlButton(
        QRectF(m_xSpeedButton->geometry().right() + 1, 16 * s, 235 * s, 115 * s), this);
    m_yRateButton->setTitle(gainTitle(m_recordingECGView->y_rate()));
    m_yRateButton->setTitleInsets(insets);
    connect(m_yRateButton, &QAbstractButton::clicked, this, &UIBottomView::yRateChanged);
}

void UIBottomView::nextButtonAction()
{
    // The view does not move the review itself: it reports a step of 1 forward or, from the other
    // arrow, -1 back, and without a handler a press does nothing.
    if (m_moveHandler)
        m_moveHandler(1.0f);
}

void UIBottomView::preButtonAction()
{
    if (m_moveHandler)
        m_moveHandler(-1.0f);
}

float UIBottomView::nextSpeed(float speed)
{
    // Comparing floats exactly works because 12.5, 25 and 50 have exact binary forms. 50 takes the
    // last return, and so does an unknown speed, which brings it back into the cycle.
    if (speed == 25.0f)
        return 50.0f;
    if (speed == 12.5f)
        return 25.0f;
    return 12.5f;
}

float UIBottomView::nextGain(float gain)
{
    if (gain == 10.0f)
        return 20.0f;
    if (gain == 20.0f)
        return 5.0f;
    // Reached from 5 and from a gain outside the cycle.
    return 10.0f;
}

void UIBottomView::xSpeedChanged()
{
    // The next speed is worked out once, from the sweep, and given to both views, so they cannot
    // drift apart.
    const float speed = nextSpeed(m_recordingECGView->x_speed());
    m_recordingECGView->setX_speed(speed);
    m_ecgReView->setX_speed(speed);
    m_xSpeedButton->setTitle(speedTitle(speed));
    // Must follow the review view's new speed, since the duration is computed from it.
    passReviewDuration();
}

void UIBottomView::yRateChanged()
{
    const float gain = nextGain(m_recordingECGView->y_rate());
    // Gain changes only the height of the trace, so the review duration need not be passed on
    // again.
    m_recordingECGView->setY_rate(gain);
    m_ecgReView->setY_rate(gain);
    m_yRateButton->setTitle(gainTitle(gain));
}

float UIBottomView::reviewECGSeconds() const
{
    const float pointsPerMm = m_ecgReView->pix_per_mm();
    const float width = static_cast<float>(m_ecgReView->width());
    // 7.5 mm of the width carry no trace time. With 10 points per mm and a width of 1075, 100 mm
    // remain, which is 4 s at 25 mm/s and 2 s at 50 mm/s.
    return (width - 2.5f * pointsPerMm - 5.0f * pointsPerMm) / pointsPerMm / m_ecgReView->x_speed();
}

float UIBottomView::endReviewingSeconds() const
{
    return viewAlpha(m_ecgReView) > 0 ? m_ecgReView->endECGSeconds() : -1.0f;
}

bool UIBottomView::showingRecordingECGView() const
{
    // A review view that is only partly opaque still counts as showing the sweep; only full
    // opacity covers it.
    return viewAlpha(m_ecgReView) != 1.0 && viewAlpha(m_recordingECGView) != 0.0;
}

void UIBottomView::showReview(bool shown)
{
    setViewAlpha(m_ecgReView, shown ? 1 : 0);
}

void UIBottomView::setECGStyle(int64_t style)
{
    m_recordingECGView->setStyle(style);
    // Looked up again because each layout has its own stored lead: switching from style 2 to style
    // 3 brings back the name last picked in style 3.
    m_recordingECGView->setLong_lead_name(longLeadFor(style, m_settings));
    m_ecgReView->setStyle(style);
}

void UIBottomView::clickedLead(const QString& name)
{
    // The name is kept under the layout now on the sweep. In a layout without a key the click
    // changes neither the settings nor the sweep.
    const QString* key = longLeadKeyFor(m_recordingECGView->style());
    if (!key)
        return;
    m_settings.setValue(*key, name);
    m_settings.saveSettings();
    m_recordingECGView->setLong_lead_name(name);
}

void UIBottomView::reviewLongLeadPicked(int64_t lead)
{
    // Kept as a number under one key for all layouts, unlike the sweep's names, and read back when
    // the review view is built.
    m_settings.setValue(kReviewLongLeadKey, static_cast<qlonglong>(lead));
    m_settings.saveSettings();
}

void UIBottomView::passReviewDuration() const
{
    // There may be no top view or progress view yet, as when this runs from the constructor. The
    // duration is then dropped, and the next speed change passes it again.
    if (UITopView* top = UITopView::defaultTopView(); top && top->mainProgressView())
        top->mainProgressView()->setReview_duration(reviewECGSeconds());
}

} // namespace corvana
