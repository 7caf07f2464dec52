/*
 * Adds a pull-down to a start-row button and lets the chosen item decide which pictures the button
 * shows. setAvailableItems() builds the pull-down and restores the stored choice, and choose()
 * changes and stores it. The other setters call the base class and then refreshImages(), which
 * derives pictures, arrow and colours from the current choice, completed() and isEnabled(). The
 * save key must be set before the items, and pictures appear once the image key is set too.
 */
#include "app/shell/UIStartControlButtonWithSelector.h"

#include "app/shell/ShellLog.h"
#include "app/shell/ShellPictures.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSettings>

namespace corvana {

namespace {

constexpr qreal kSelectTop = 242;
constexpr qreal kSelectHeight = 50;
constexpr qreal kTextSize = 28;
constexpr qreal kArrowSide = 22;
constexpr qreal kArrowGap = 10;

} // namespace

UIStartControlButtonWithSelector::UIStartControlButtonWithSelector(const QRectF& frame, float scale, QWidget* parent)
    : UIStartControlButton(frame, scale, parent)
{
}

void UIStartControlButtonWithSelector::setAvailableItems(const ControlButtonSelectors& items)
{
    availableItems_ = items;
    // Without a key there is nowhere to restore from, so no new pull-down is built;
    // availableItems_ already holds the new list by then.
    if (lastSaveKey_.isEmpty()) {
        qCWarning(lcShell) << "Error: lastSaveKey is nil.";
        return;
    }
    // A repeated call replaces the pull-down instead of stacking another on top of it.
    delete selectButton_;
    const float s = scale();
    selectButton_ = new UIStandardSelectButton(QRectF(0, kSelectTop * s, width(), kSelectHeight * s), s, this);
    selectButton_->setFaceColor(Qt::transparent);
    selectButton_->setBackgroundImage(QImage(), ControlState::Normal);
    selectButton_->setBackgroundImage(QImage(), ControlState::Highlighted);
    selectButton_->setFont(StandardFonts::regular(kTextSize * s));
    selectButton_->setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("ffffff")), ControlState::Normal);
    selectButton_->setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("a3d5d6")), ControlState::Disabled);
    selectButton_->setContentAlignment(Qt::AlignCenter);
    selectButton_->setTitleInsets(QMarginsF());
    NSItemObjects list;
    for (int i = 0; i < items.size(); ++i)
        list.append(NSItemObject(items[i].name(), float(i)));
    selectButton_->setAvailableItems(list);
    selectButton_->setInner(0);
    selectButton_->setChangedHandler([this](const QString& text) { choose(text); });
    selectButton_->setEnabled(isEnabled());

    // The stored value is the item's imageExtKey(), such as "sit", not its displayed name, so a
    // choice survives a change of the names. With nothing stored the first item is taken; a stored
    // value that matches none leaves the choice unset and the title empty.
    const QString stored = QSettings().value(lastSaveKey_).toString();
    currentSelector_.reset();
    if (stored.isEmpty()) {
        if (!items.isEmpty())
            currentSelector_ = items.first();
    } else {
        for (const ControlButtonSelector& item : items) {
            if (item.imageExtKey() == stored) {
                currentSelector_ = item;
                break;
            }
        }
    }
    selectButton_->setTitle(currentSelector_ ? currentSelector_->name() : QString());
    setTitle(QString());
    selectButton_->show();
    refreshImages();
}

// An unknown name changes and stores nothing; with equal names the first item wins. The title is
// set before refreshImages() because arrowFace() measures it.
void UIStartControlButtonWithSelector::choose(const QString& name)
{
    for (const ControlButtonSelector& item : std::as_const(availableItems_)) {
        if (item.name() != name)
            continue;
        currentSelector_ = item;
        if (selectButton_)
            selectButton_->setTitle(name);
        QSettings defaults;
        defaults.setValue(lastSaveKey_, item.imageExtKey());
        defaults.sync();
        break;
    }
    refreshImages();
}

void UIStartControlButtonWithSelector::setImageKey(const QString& key)
{
    UIStartControlButton::setImageKey(key);
    refreshImages();
}

void UIStartControlButtonWithSelector::setCompleted(bool completed)
{
    UIStartControlButton::setCompleted(completed);
    refreshImages();
}

// Declared without override, so a call through a base pointer is not sure to arrive here and
// refresh the pull-down; call it on this type, as UIStartControlView does with staticButton_.
void UIStartControlButtonWithSelector::setEnabled(bool enabled)
{
    UIStartControlButton::setEnabled(enabled);
    if (selectButton_)
        selectButton_->setEnabled(enabled);
    refreshImages();
}

// The arrow sits right of the centred choice, drawn as the pull-down's background.
QImage UIStartControlButtonWithSelector::arrowFace(const QString& arrowName) const
{
    // Reads selectButton_ unchecked; refreshImages() returns earlier when there is none.
    const QSizeF size = selectButton_->size();
    const qreal s = scale();
    const QImage arrow = ShellPictures::picture(arrowName, QSizeF(kArrowSide * s, kArrowSide * s));
    QImage face(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    const qreal text = QFontMetricsF(selectButton_->font()).horizontalAdvance(selectButton_->title());
    // For a pull-down 280 wide and a text 100 wide the arrow starts at (280 + 100) / 2 + 10 = 200.
    // A text 250 wide would give 275, so the minimum holds it at 280 - 22 = 258, inside the face.
    const qreal x = std::min(size.width() - arrow.width(), (size.width() + text) / 2 + kArrowGap * s);
    painter.drawImage(QPointF(x, (size.height() - arrow.height()) / 2), arrow);
    return face;
}

void UIStartControlButtonWithSelector::refreshImages()
{
    // The row sets the choices before the image key: no picture has a name until then.
    if (imageKey().isEmpty())
        return;
    const QString ext = currentSelector_ ? currentSelector_->imageExtKey() : QString();
    const QString stem = imageKey() + u'_' + ext;
    setBackgroundImage(bundleImage(stem + QStringLiteral("_normal"), "refreshImages"), ControlState::Normal);
    setBackgroundImage(bundleImage(stem + (completed() ? QStringLiteral("_completed") : QStringLiteral("_disable")),
                                   "refreshImages"),
                       ControlState::Disabled);
    if (!selectButton_)
        return;
    selectButton_->setTitleColor(Tolvane::colorFromHEXString(completed() ? QStringLiteral("ffffff")
                                                                         : QStringLiteral("a3d5d6")),
                                 ControlState::Disabled);
    // A completed, disabled button gets no arrow, since its choice is settled. The three cases
    // write the same slot, so the former face is replaced.
    if (isEnabled())
        selectButton_->setBackgroundImage(arrowFace(QStringLiteral("pulldown_normal")), ControlState::Normal);
    else if (completed())
        selectButton_->setBackgroundImage(QImage(), ControlState::Normal);
    else
        selectButton_->setBackgroundImage(arrowFace(QStringLiteral("pulldown_disabled")), ControlState::Normal);
    selectButton_->update();
}

} // namespace corvana
