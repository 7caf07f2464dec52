#include "app/control/ManualLoadPanel.h"

#include "app/control/ControlIcons.h"
#include "app/control/DoubleTapButton.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace corvana {

namespace {

// Teal marks the values the clinician sets by hand; the device's own read-out is plain text,
// since a faded teal could not be read on the teal box.
const QColor kManualColour(0x17, 0xB1, 0xB1);
const QColor kBoxColour(0xE2, 0xF5, 0xF4);
// Design units: a value's inset from its box's left edge, and the step buttons' column at its right.
constexpr qreal kValueInset = 20;
constexpr qreal kStepButtonWidth = 50;

QPushButton* stepButton(QWidget* box, const QIcon& icon, qreal x, qreal y, float scale)
{
    auto* button = new QPushButton(box);
    button->setIcon(icon);
    button->setIconSize(QSize(qRound(40 * scale), qRound(40 * scale)));
    button->setFlat(true);
    button->setGeometry(QRectF(x, y, 40 * scale, 40 * scale).toRect());
    button->setEnabled(false);
    return button;
}

} // namespace

ManualLoadPanel::ManualLoadPanel(zkDeviceControllerView& devices, TestSource currentTest, float scale,
                                 QWidget* parent)
    : QWidget(parent)
    , devices_(devices)
    , currentTest_(std::move(currentTest))
    , scale_(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    orderTimer_.setSingleShot(true);
    orderTimer_.setInterval(kOrderCollectMs);
    connect(&orderTimer_, &QTimer::timeout, this, [this] { sendOrder(); });
}

QLabel* ManualLoadPanel::addValueBox(qreal x, qreal width, int fontSize, const QString& text, const QString& widest,
                                     QPushButton*& up, QPushButton*& down)
{
    const qreal s = scale_;
    auto* box = new QWidget(this);
    box->setGeometry(QRectF(x * s, 0, width * s, 82 * s).toRect());
    box->setAutoFillBackground(true);
    setViewBackground(box, kBoxColour);
    clipToRoundedCorners(box, 16 * s);
    auto* label = new QLabel(text, box);
    // From the box's inset to the step buttons.
    const qreal labelWidth = (width - kStepButtonWidth - kValueInset) * s;
    label->setGeometry(QRectF(kValueInset * s, 16 * s, labelWidth, 50 * s).toRect());
    QFont font;
    // Narrow faces first; whichever is found, the widest value is set small enough to stand whole.
    font.setFamilies({QStringLiteral("HelveticaNeue"), QStringLiteral("Helvetica Neue"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    font.setPixelSize(std::max(1, qRound(fontSize * s)));
    while (font.pixelSize() > 1 && QFontMetricsF(font).horizontalAdvance(widest) > label->width())
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    up = stepButton(box, ControlIcons::upButton(), (width - kStepButtonWidth) * s, 0, s);
    down = stepButton(box, ControlIcons::downButton(), (width - kStepButtonWidth) * s, 40 * s, s);
    labels_ << label;
    stepButtons_ << up << down;
    setControlsActive(false);
    return label;
}

void ManualLoadPanel::placeStopButton(qreal x, const QString& hint)
{
    const qreal s = scale_;
    stopX_ = x;
    stopButton_ = new DoubleTapButton(hint, this);
    stopButton_->hint()->setFont(StandardFonts::medium(30 * s));
    stopButton_->setIcon(ControlIcons::stopButton());
    stopButton_->setIconSize(QSize(qRound(80 * s), qRound(80 * s)));
    stopButton_->setFlat(true);
    stopButton_->setGeometry(QRectF(x * s, 0, 80 * s, 80 * s).toRect());
    connect(stopButton_, &DoubleTapButton::doubleTapped, this, &ManualLoadPanel::stopButtonAction);
}

void ManualLoadPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The top panel may give less room than the boxes and the stop button take: the stop
    // button stays whole at the right edge.
    if (stopButton_)
        stopButton_->move(qRound(std::min(stopX_ * scale_, width() - 80.0 * scale_)), 0);
}

bool ManualLoadPanel::stepAllowed() const
{
    const StressTest* test = currentTest_ ? currentTest_() : nullptr;
    const StressTestLevel* stage = test ? test->currentLevel() : nullptr;
    return !stage || !stage->canJumpToLevel();
}

bool ManualLoadPanel::drivesCurrentTest() const
{
    const StressTest* test = currentTest_ ? currentTest_() : nullptr;
    return !test || drivesDeviceKind(test->deviceType());
}

void ManualLoadPanel::setFrozen(bool frozen)
{
    frozen_ = frozen;
    const bool drives = drivesCurrentTest();
    if (frozen && stepAllowed()) {
        if (drives)
            devices_.cancelSchedules();
        setControlsActive(true);
        return;
    }
    setControlsActive(false);
    if (drives)
        devices_.stopFrozen(currentTest_ ? currentTest_() : nullptr);
}

void ManualLoadPanel::emergencyStop()
{
    orderTimer_.stop();
    frozen_ = false;
    setControlsActive(false);
    showStopped();
}

void ManualLoadPanel::stopButtonAction()
{
    orderTimer_.stop();
    if (stopHandler_)
        stopHandler_();
    sendZero();
}

void ManualLoadPanel::setControlsActive(bool active)
{
    const QColor colour = active ? kManualColour : palette::hex(palette::kControlText);
    for (QLabel* label : labels_)
        palette::setTextColor(label, colour);
    for (QPushButton* button : stepButtons_)
        button->setEnabled(active);
}


} // namespace corvana
