#include "app/settings/UISettingsTestScreen.h"

#include "app/settings/DeviceRoleBinding.h"
#include "app/settings/MainThreadPortDelegate.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kBarHeight = 44;
constexpr qreal kCloseWidth = 70;
constexpr qreal kBarTextSize = 17;
constexpr const char* kBarColour = "f8f8f8";
// Button centres (points) once the screen is sized.
constexpr qreal kBPCentres[] = {100, 200, 300, 400};
constexpr qreal kSpO2Centres[] = {171, 333};
constexpr qreal kSpO2ButtonsGap = 10;

} // namespace

UISettingsTestScreen::UISettingsTestScreen(const QString& title, const QSize& contentSize, float scale,
                                           StressECGDeviceManager& manager, QWidget* parent)
    : QDialog(parent)
    , manager_(manager)
    , scale_(scale)
    , pointFactor_(std::max(1.0, double(scale) / double(kLayoutScale)))
    , contentSize_(contentSize)
    , bar_(new QWidget(this))
    , titleLabel_(new QLabel(title, bar_))
    , closeButton_(new QPushButton(tr("Close"), bar_))
    , content_(new QWidget(this))
    , forwarder_(std::make_shared<MainThreadPortDelegate>(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    bar_->setAutoFillBackground(true);
    QPalette barPalette = bar_->palette();
    barPalette.setColor(QPalette::Window, palette::hex(kBarColour));
    bar_->setPalette(barPalette);
    const int width = qRound(pt(contentSize.width()));
    const int barHeight = qRound(pt(kBarHeight));
    bar_->setGeometry(0, 0, width, barHeight);
    titleLabel_->setGeometry(bar_->rect());
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(StandardFonts::semiBold(pt(kBarTextSize)));
    closeButton_->setFlat(true);
    closeButton_->setFont(StandardFonts::regular(pt(kBarTextSize)));
    const int closeWidth = qRound(pt(kCloseWidth));
    closeButton_->setGeometry(width - closeWidth, 0, closeWidth, barHeight);
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });

    content_->setGeometry(0, barHeight, width, qRound(pt(contentSize.height())));
}

UISettingsTestScreen::~UISettingsTestScreen()
{
    releaseDrivers();
}

QSize UISettingsTestScreen::preferredContentSize()
{
    placeButtons();
    return contentSize_;
}

void UISettingsTestScreen::present()
{
    preferredContentSize();
    setFixedSize(content_->width(), bar_->height() + content_->height());
    if (!parentWidget()) {
        if (QWidget* root = Tolvane::currentRootVC(); root && root != this)
            setParent(root, windowFlags());
    }
    open();
}

void UISettingsTestScreen::close()
{
    if (closing_)
        return;
    closing_ = true;
    stopBeforeClosing();
    releaseDrivers();
    QDialog::reject();
}

void UISettingsTestScreen::reject()
{
    close();
}

void UISettingsTestScreen::listenTo(const std::shared_ptr<ZKStressDevice>& driver)
{
    if (!driver)
        return;
    driver->setZk_delegate(forwarder_);
    const bool known = std::any_of(heard_.begin(), heard_.end(), [&](const auto& d) { return d.lock() == driver; });
    if (!known)
        heard_.push_back(driver);
}

void UISettingsTestScreen::releaseDrivers()
{
    forwarder_->detach();
    for (const auto& weak : heard_) {
        if (auto driver = weak.lock(); driver && driver->zk_delegate() == forwarder_)
            driver->setZk_delegate(nullptr);
    }
    heard_.clear();
}

UIStandardLabel* UISettingsTestScreen::caption(qreal y, const QString& text, qreal x, qreal width)
{
    auto* label = new UIStandardLabel(QRectF(pt(x), pt(y), pt(width), pt(kRowHeight)), scale_, content_);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

UIStandardLabel* UISettingsTestScreen::valueLabel(qreal y, const QString& text)
{
    auto* label = new UIStandardLabel(
        QRectF(pt(kValueLeft), pt(y), pt(contentSize_.width() - kValueLeft), pt(kRowHeight)), scale_, content_);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

UIStandardLabel* UISettingsTestScreen::bottomLabel(const QString& text)
{
    auto* label = new UIStandardLabel(
        QRectF(0, pt(contentSize_.height() - kBottomBand), pt(contentSize_.width()), pt(kBottomBand)), scale_, content_);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    return label;
}

UIStandardButton* UISettingsTestScreen::button(const QString& title, qreal y, qreal designWidth)
{
    auto* b = new UIStandardButton(QRectF(0, pt(y), designWidth * scale_, kButtonHeight * scale_), scale_, content_);
    b->setTitle(title);
    return b;
}

void UISettingsTestScreen::centreAt(QWidget* widget, qreal x) const
{
    widget->move(qRound(pt(x) - widget->width() / 2.0), widget->y());
}

void UISettingsTestScreen::buildBPControls(qreal resultY, qreal buttonsY)
{
    caption(resultY, tr("Sys/Dia:"));
    bp_ = {valueLabel(resultY, QStringLiteral("--/--  mmHg")), button(tr("Start"), buttonsY),
           button(tr("Stop"), buttonsY), button(tr("Take"), buttonsY), button(tr("Clear"), buttonsY)};
    const qreal width = contentSize_.width();
    centreAt(bp_.start, 0.2 * width);
    centreAt(bp_.stop, 0.4 * width);
    centreAt(bp_.take, 0.6 * width);
    centreAt(bp_.clear, 0.8 * width);
    connect(bp_.start, &QAbstractButton::clicked, this, [this] { start_BP(); });
    connect(bp_.stop, &QAbstractButton::clicked, this, [this] { stop_BP(); });
    connect(bp_.take, &QAbstractButton::clicked, this, [this] { request_BP(); });
    connect(bp_.clear, &QAbstractButton::clicked, this, [this] { clear_BP(); });
}

void UISettingsTestScreen::buildDeviceRows(const QString& device)
{
    caption(kDeviceRow, tr("Device:"));
    deviceNameLabel_ = valueLabel(kDeviceRow, device);
    caption(kPortRow, tr("Port:"));
    portLabel_ = valueLabel(kPortRow, QString());
}

void UISettingsTestScreen::buildSpO2Controls(const QString& captionText, qreal resultY)
{
    caption(resultY, captionText);
    const qreal buttonsY = resultY + kRowHeight + kSpO2ButtonsGap;
    spo2_ = {valueLabel(resultY, QStringLiteral("-- %")), button(tr("Start SpO2"), buttonsY),
             button(tr("Stop SpO2"), buttonsY)};
    centreAt(spo2_.start, 0.33 * contentSize_.width());
    centreAt(spo2_.stop, 0.66 * contentSize_.width());
    connect(spo2_.start, &QAbstractButton::clicked, this, [this] { start_SpO2(); });
    connect(spo2_.stop, &QAbstractButton::clicked, this, [this] { stop_SpO2(); });
}

void UISettingsTestScreen::placeButtons()
{
    if (bp_.start) {
        UIStandardButton* const buttons[] = {bp_.start, bp_.stop, bp_.take, bp_.clear};
        for (int i = 0; i < 4; ++i)
            centreAt(buttons[i], kBPCentres[i]);
    }
    if (spo2_.start) {
        centreAt(spo2_.start, kSpO2Centres[0]);
        centreAt(spo2_.stop, kSpO2Centres[1]);
    }
}

void UISettingsTestScreen::requestOf(int role, VitalRequest request)
{
    listenTo(DeviceRoleBinding::driverOf(manager_, role));
    const bool monitor = role == PortTypeBP;
    switch (request) {
    case VitalRequest::StartBP: manager_.startBPWithIsPeripheral(monitor); break;
    case VitalRequest::BreakBP: manager_.breakBPWithIsPeripheral(monitor); break;
    case VitalRequest::LastBP: manager_.requestBPWithIsPeripheral(monitor); break;
    case VitalRequest::ClearBP: manager_.clearBPWithIsPeripheral(monitor); break;
    case VitalRequest::StartSpO2: manager_.startSpO2WithType(role); break;
    case VitalRequest::StopSpO2: manager_.stopSpO2WithType(role); break;
    }
}

QString UISettingsTestScreen::bloodPressureText(float sysMmHg, float diaMmHg)
{
    return QString::asprintf("%.0f/%.0f mmHg", double(sysMmHg), double(diaMmHg));
}

QString UISettingsTestScreen::spO2Text(float spo2Percent)
{
    return QString::asprintf("%f %%", double(spo2Percent));
}

} // namespace corvana
