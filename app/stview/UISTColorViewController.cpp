/*
 * Draws two colour scales as rows of thin stripes and puts tick labels below them. The stripes are
 * worked out afresh at each paint from the dialog's width, while the labels are child widgets that
 * are rebuilt when the dialog is shown. Both use the same step widths and left margin, so a change
 * to one formula must be made in the other as well.
 */
#include "app/stview/UISTColorViewController.h"

#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace corvana {

namespace {

constexpr float kLightFrom = 380;
constexpr float kLightTo = 780;
constexpr float kLightStep = 0.25f;
constexpr float kStFrom = -0.5f;
constexpr float kStTo = 0.5f;
constexpr float kStStep = 0.001f;
constexpr float kMargin = 10;

} // namespace

UISTColorViewController::UISTColorViewController(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ST Colors"));
    // The size must be set before the button is placed, since its position is measured from the
    // right edge.
    resize(sizeHint());
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setGeometry(width() - 90, 10, 80, 32);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

QList<UISTColorViewController::Stripe> UISTColorViewController::lightStripes() const
{
    QList<Stripe> stripes;
    // At a width of 1000 a step of 0.25 is 0.6125 pixels wide, so the 400 units from 380 to 780
    // fill the 980 pixels between the margins.
    const float s = (float(width()) - 20) / 400 * kLightStep;
    float x = kMargin;
    // Steps are summed in single precision, as the scale's labels assume.
    for (float light = kLightFrom; light <= kLightTo; light += kLightStep) {
        stripes.append({QRectF(x, 60, s, 80), Tolvane::colorWithLight(light)});
        x += s;
    }
    return stripes;
}

QList<UISTColorViewController::Stripe> UISTColorViewController::stStripes() const
{
    QList<Stripe> stripes;
    // The range divided by kStStep gives about 1000 steps, each 0.98 pixels wide at a width of
    // 1000.
    const float t = (float(width()) - 20) / 999.99994f;
    float x = kMargin;
    for (float st = kStFrom; st <= kStTo; st += kStStep) {
        stripes.append({QRectF(x, 200, t, 80), zkStressTestGlobal::stColor(st)});
        x += t;
    }
    return stripes;
}

void UISTColorViewController::addLabel(qreal x, qreal y, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(QRectF(x, y, 50, 32).toRect());
    label->setFont(StandardFonts::medium(10));
    label->setAlignment(Qt::AlignCenter);
    // A child made while its parent is already visible stays hidden until it is shown explicitly.
    label->show();
    labels_.append(label);
}

void UISTColorViewController::buildScales()
{
    // The labels of an earlier showing are deleted first, or they would pile up.
    qDeleteAll(labels_);
    labels_.clear();
    const float w = float(width());
    const float s = (w - 20) / 400 * kLightStep;
    // Labels are 50 wide and centred, so starting at -15 puts the first tick at 10, the left
    // margin, where the scale reads 380. At a width of 1000 the next label works out at 400.4 and
    // reads 400.
    for (float x = -15; x < w; x += 50)
        addLabel(x, 140, QStringLiteral("|\n%1").arg(double((x + 15) * kLightStep / s + kLightFrom), 0, 'f', 0));
    const float t = (w - 20) / 999.99994f;
    // Counted in tenths, so that the middle label reads 0.0 rather than a rounding's -0.0.
    for (int tenth = -5; tenth <= 5; ++tenth) {
        const float v = float(tenth) / 10;
        // The 25 is half a label's width. At a width of 1000 the label for 0.0 starts at about
        // 475, which centres its tick at 500.
        addLabel((v + 0.5f) * t / kStStep + kMargin - 25, 280, QStringLiteral("|\n%1").arg(double(v), 0, 'f', 1));
    }
    update();
}

void UISTColorViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    buildScales();
}

void UISTColorViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Stripe& stripe : lightStripes() + stStripes())
        painter.fillRect(stripe.rect, stripe.color);
}

} // namespace corvana
