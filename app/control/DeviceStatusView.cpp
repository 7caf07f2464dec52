#include "app/control/DeviceStatusView.h"

#include "app/control/ErgoSpeedView.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace corvana {

namespace {

constexpr const char* kProblemColor = "ec6075";
constexpr qreal kProblemFontSize = 24;

struct KindPictures
{
    const char* normal;
    const char* disabled;
};

const KindPictures* picturesOf(int kind)
{
    static constexpr KindPictures kTreadmill{"treadmill_normal", "treadmill_disabled"};
    static constexpr KindPictures kErgometer{"ergometer_normal", "ergometer_disabled"};
    switch (kind) {
    case zkDeviceControllerView::kTreadmill:
        return &kTreadmill;
    case zkDeviceControllerView::kErgometer:
        return &kErgometer;
    default:
        return nullptr;
    }
}

} // namespace

DeviceStatusView::DeviceStatusView(zkDeviceControllerView& controller, float scale, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , scale_(scale)
{
    deviceButton_ = new StandardStateButton(QRectF(0, 0, kIconSide * scale, kIconSide * scale), this);
    // It only shows the port's state: a press does nothing.
    deviceButton_->setAttribute(Qt::WA_TransparentForMouseEvents);
    deviceButton_->setEnabled(false);
    problemLabel_ = makeStandardTextLabel(this, QRectF(), kProblemColor, QString(), Qt::AlignHCenter | Qt::AlignTop,
                                          StandardFonts::medium(kProblemFontSize * scale));
    ergoView_ = new ErgoSpeedView(QRectF(), scale, this);
    longPressArea_ = new QWidget(this);
    longPressArea_->installEventFilter(this);
    press_.setSingleShot(true);
    press_.setInterval(kLongPressMs);
    connect(&press_, &QTimer::timeout, &controller_, &zkDeviceControllerView::longPress);
    layoutViews();
    reloadDeviceType(controller_.currrentDeviceType());
    connectController();
}

void DeviceStatusView::connectController()
{
    connect(&controller_, &zkDeviceControllerView::deviceOpenChanged, this, &DeviceStatusView::setDeviceOpen);
    connect(&controller_, &zkDeviceControllerView::deviceKindChanged, this, [this](int kind) {
        reloadDeviceType(kind);
        // Changed settings are a fresh start: the loop reports again what it cannot reach.
        clearProblem();
    });
    connect(&controller_, &zkDeviceControllerView::deviceOpenFailed, this,
            [this](const QString& model, const QString& port) {
                showProblem(QStringLiteral("Port not open"), port.isEmpty() ? QStringLiteral("no port set") : port,
                            QStringLiteral("Open device failed, name:%1 port:%2").arg(model, port));
            });
    connect(&controller_, &zkDeviceControllerView::devicePortMissing, this, [this](const QString& port) {
        showProblem(QStringLiteral("Port not found"), port, QStringLiteral("Device port %1 not found").arg(port));
    });
    connect(&controller_, &zkDeviceControllerView::deviceUnavailable, this, [this](const QString& model) {
        showProblem(QStringLiteral("Unknown model"), model.isEmpty() ? QStringLiteral("none set") : model,
                    QStringLiteral("Unknown device model, name:%1").arg(model));
    });
    connect(&controller_, &zkDeviceControllerView::pedalRateReported, ergoView_,
            [this](int rpm) { ergoView_->showRPM(unsigned(std::max(0, rpm))); });
}

void DeviceStatusView::reloadDeviceType(int kind)
{
    const KindPictures* pictures = picturesOf(kind);
    if (!pictures)
        return;
    const QSize size = deviceButton_->size();
    deviceButton_->setBackgroundImage(bundlePicture(kBundle, pictures->normal, size), ControlState::Normal);
    deviceButton_->setBackgroundImage(bundlePicture(kBundle, pictures->disabled, size), ControlState::Disabled);
}

void DeviceStatusView::setDeviceOpen(bool open)
{
    deviceButton_->setEnabled(open);
    if (open)
        clearProblem();
}

void DeviceStatusView::showProblem(const QString& title, const QString& name, const QString& sentence)
{
    const QFontMetrics metrics(problemLabel_->font());
    const QString shownName = metrics.elidedText(name, Qt::ElideMiddle, problemLabel_->width());
    problemLabel_->setText(title + QLatin1Char('\n') + shownName);
    setToolTip(sentence);
}

void DeviceStatusView::clearProblem()
{
    problemLabel_->clear();
    setToolTip(QString());
}

void DeviceStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

// The icon stays centred and the gauge covers the whole view whatever its width.
void DeviceStatusView::layoutViews()
{
    const qreal side = kIconSide * scale_;
    deviceButton_->setFrame(QRectF((width() - side) / 2, kIconTop * scale_, side, side));
    const qreal problemTop = (kIconTop + kIconSide) * scale_;
    problemLabel_->setGeometry(QRectF(0, problemTop, width(), std::max<qreal>(0, height() - problemTop)).toRect());
    ergoView_->setFrame(QRectF(rect()));
    longPressArea_->setGeometry(QRectF(0, 0, kPressSide * scale_, kPressSide * scale_).toRect());
}

bool DeviceStatusView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == longPressArea_) {
        if (event->type() == QEvent::MouseButtonPress)
            press_.start();
        else if (event->type() == QEvent::MouseButtonRelease)
            press_.stop();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvana
