/*
 * Draws one tappable menu row whose whole look follows from three stored values: icon name,
 * availability and selection. Their setters store the new value and call refresh(), which works
 * out picture, text colour, font, background and bar together, so they can be called in any order.
 * A tap only emits tapped(); the row never selects itself, its owner does that through
 * setSelected().
 */
#include "app/patients/UIPatientDetailMenuTableViewCell.h"

#include "app/patients/PatientPictures.h"
#include "ecgtools/controls/StandardFonts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace corvana {

namespace {

constexpr qreal kIconSize = 80;
constexpr qreal kFontSize = 38;

} // namespace

UIPatientDetailMenuTableViewCell::UIPatientDetailMenuTableViewCell(const QSizeF& size, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    resize(size.toSize());
    setAutoFillBackground(true);
    indicateView_ = new QWidget(this);
    indicateView_->setStyleSheet(QStringLiteral("background: #52b6b8; border-radius: %1px;").arg(6 * scale));
    iconImageView_ = new QLabel(this);
    iconImageView_->setGeometry(QRectF(70 * scale, 31 * scale, kIconSize * scale, kIconSize * scale).toRect());
    nameLabel_ = new QLabel(this);
    // QRect::right() is x + width - 1, so the + 1 gives the icon's true edge; the gap of 3 is in
    // pixels and does not scale.
    const qreal nameX = iconImageView_->geometry().right() + 1 + 3;
    nameLabel_->setGeometry(QRectF(nameX, 46 * scale, size.width() - nameX, 50 * scale).toRect());
    // Runs the first refresh(), so it has to come after the bar and both labels exist.
    setAvailable(true);
}

void UIPatientDetailMenuTableViewCell::setIconName(const QString& name)
{
    iconName_ = name;
    refresh();
}

void UIPatientDetailMenuTableViewCell::setMenuName(const QString& name)
{
    nameLabel_->setText(name);
}

QString UIPatientDetailMenuTableViewCell::menuName() const
{
    return nameLabel_->text();
}

void UIPatientDetailMenuTableViewCell::setAvailable(bool available)
{
    available_ = available;
    refresh();
}

void UIPatientDetailMenuTableViewCell::setSelected(bool selected)
{
    selected_ = selected;
    refresh();
}

void UIPatientDetailMenuTableViewCell::refresh()
{
    // The dimmed picture is a separate one found by suffix: "history" becomes "history_disabled".
    const QString icon = available_ ? iconName_ : iconName_ + QStringLiteral("_disabled");
    iconImageView_->setPixmap(
        QPixmap::fromImage(PatientPictures::picture(icon, iconImageView_->size())));
    nameLabel_->setStyleSheet(available_ ? QStringLiteral("color: #294559; background: transparent;")
                                         : QStringLiteral("color: rgba(41, 69, 89, 51); background: transparent;"));
    nameLabel_->setFont(selected_ ? StandardFonts::medium(kFontSize * scale_) : StandardFonts::regular(kFontSize * scale_));
    QPalette p = palette();
    p.setColor(QPalette::Window, selected_ ? QColor(Qt::white) : QColor(Qt::transparent));
    setPalette(p);
    indicateView_->setVisible(selected_);
}

void UIPatientDetailMenuTableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

void UIPatientDetailMenuTableViewCell::resizeEvent(QResizeEvent*)
{
    // Half of the bar lies outside the row and is clipped, so 10 of its 20 units show and only its
    // right corners look rounded.
    indicateView_->setGeometry(QRectF(-10 * scale_, 0, 20 * scale_, height()).toRect());
}

} // namespace corvana
