#include "app/monitor/UIVeltroBLEView.h"

#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QLabel>
#include <QProgressBar>

#include <array>

namespace corvana {

namespace {

struct BoxLook
{
    bool button;
    bool name;
    bool spinner;
};

// Per state 0..4: icon enabled, name enabled, spinner running.
constexpr std::array<BoxLook, 5> kLooks{{
    {false, false, true},
    {false, false, true},
    {false, true, true},
    {true, true, false},
    {false, false, false},
}};

} // namespace

UIVeltroBLEView::UIVeltroBLEView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame.toRect());
    const qreal w = frame.width();
    const qreal h = frame.height();
    const QRectF iconFrame((w - 60 * scale) / 2, 10 * scale, 60 * scale, 70 * scale);
    m_button = new StandardStateButton(iconFrame, this);
    const QSize iconSize = iconFrame.size().toSize();
    m_button->setBackgroundImage(bundlePicture(kBundle, "box_normal", iconSize), ControlState::Normal);
    m_button->setBackgroundImage(bundlePicture(kBundle, "box_disabled", iconSize), ControlState::Disabled);
    m_button->setEnabled(false);

    m_nameLabel = makeStandardTextLabel(this, QRectF(0, iconFrame.bottom() + 10 * scale, w, 30 * scale), "294559",
                                        QString(), Qt::AlignCenter, StandardFonts::medium(24 * scale));
    QPalette greyed = m_nameLabel->palette();
    greyed.setColor(QPalette::Disabled, QPalette::WindowText, QColor(Qt::lightGray));
    m_nameLabel->setPalette(greyed);

    m_actView = new QProgressBar(this);
    m_actView->setRange(0, 0);
    m_actView->setTextVisible(false);
    const QSizeF spinner(80 * scale, 12 * scale);
    m_actView->setGeometry(QRectF(QPointF(w / 2 - spinner.width() / 2, h / 2 - spinner.height() / 2), spinner).toRect());
    setState(0);
}

void UIVeltroBLEView::setState(int64_t state)
{
    m_state = state;
    if (state < 0 || state >= static_cast<int64_t>(kLooks.size()))
        return;
    const BoxLook& look = kLooks[static_cast<std::size_t>(state)];
    m_button->setEnabled(look.button);
    m_nameLabel->setEnabled(look.name);
    m_actView->setVisible(look.spinner);
}

void UIVeltroBLEView::setName(const QString& name)
{
    m_name = name;
    QString shown = name;
    m_nameLabel->setText(shown.remove(QLatin1String(kNamePrefix)));
}

void UIVeltroBLEView::setRate(float rate)
{
    m_rate = rate;
    setToolTip(QStringLiteral("%1\n(%2)").arg(m_name, QString::number(rate, 'f', 0)));
}

bool UIVeltroBLEView::spinnerRunning() const
{
    return !m_actView->isHidden();
}

} // namespace corvana
