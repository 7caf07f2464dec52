/*
 * Draws a start-row button from a picture key and a completed flag, and lays a small time label
 * over its top edge. setImageKey() loads the pictures for the normal and disabled states,
 * setCompleted() swaps the disabled one, and setProgress() feeds the label. setCompleted() builds
 * its picture name from the stored key, so the key has to be set first.
 */
#include "app/shell/UIStartControlButton.h"

#include "app/control/MainLog.h"
#include "app/shell/ShellPictures.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

namespace corvana {

namespace {

constexpr qreal kCornerRadius = 20;
constexpr qreal kTitleSize = 28;
// The insets squeeze the title into a band under the picture: in a button 328 high at scale 1, 328
// - 231 - 36 leaves 61.
constexpr qreal kTitleTop = 231;
constexpr qreal kTitleBottom = 36;
constexpr qreal kProgressTop = 3;
constexpr int kProgressHeight = 20;
constexpr qreal kProgressSize = 18;

QColor hex(const char* text)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(text));
}

} // namespace

UIStartControlButton::UIStartControlButton(const QRectF& frame, float scale, QWidget* parent)
    : StandardStateButton(frame, parent)
    , scale_(scale)
    , progressLabel_(new QLabel(this))
{
    setClipsToBounds(true);
    setCornerRadius(kCornerRadius * scale);
    setFont(StandardFonts::regular(kTitleSize * scale));
    setTitleColor(hex("ffffff"), ControlState::Normal);
    setTitleInsets(QMarginsF(0, kTitleTop * scale, 0, kTitleBottom * scale));
    progressLabel_->setGeometry(0, int(kProgressTop), width(), kProgressHeight);
    progressLabel_->setFont(StandardFonts::font(StandardFonts::Face::Condensed, kProgressSize));
    progressLabel_->setAlignment(Qt::AlignCenter);
    progressLabel_->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    progressLabel_->setVisible(false);
}

QImage UIStartControlButton::bundleImage(const QString& name, const char* operation) const
{
    // The picture is requested at the button's current size, so the geometry has to be final
    // before a key is set. A missing picture is logged and the null image is still handed on.
    const QImage image = ShellPictures::picture(name, size());
    if (image.isNull())
        MainLog::shared().logWith(QStringLiteral("UIStartControlButton %1 result is nil.\n key:%2 Bundle:%3")
                                      .arg(QLatin1String(operation), name, QStringLiteral("UIStartControlView.bundle")));
    return image;
}

void UIStartControlButton::setImageKey(const QString& key)
{
    imageKey_ = key;
    setBackgroundImage(bundleImage(key + QStringLiteral("_normal"), "setImageKey"), ControlState::Normal);
    setTitleColor(hex("ffffff"), ControlState::Normal);
    setBackgroundImage(bundleImage(key + QStringLiteral("_disable"), "setImageKey"), ControlState::Disabled);
    setTitleColor(hex("a3d5d6"), ControlState::Disabled);
}

void UIStartControlButton::setCompleted(bool completed)
{
    completed_ = completed;
    const QString suffix = completed ? QStringLiteral("_completed") : QStringLiteral("_disable");
    // Replaces just the disabled picture, so an enabled button shows the change once it is
    // disabled.
    setBackgroundImage(bundleImage(imageKey_ + suffix, "setCompleted"), ControlState::Disabled);
    setTitleColor(hex("ffffff"), ControlState::Normal);
    setTitleColor(completed ? hex("ffffff") : hex("86cfce"), ControlState::Disabled);
}

void UIStartControlButton::setProgress(const QString& progress)
{
    // The intake reports with every batch; the text changes once a second at most.
    const bool changed = progress != progress_;
    // Stored before the early return, so progress() gives the last reported text even while a
    // completed button hides it.
    progress_ = progress;
    if (progress.isEmpty() || completed_) {
        progressLabel_->clear();
        progressLabel_->setVisible(false);
        return;
    }
    // Pale until the phase has enough ECG for its button to end it.
    const QString colour = isEnabled() ? QStringLiteral("#ffffff") : QStringLiteral("#52b6b8");
    // The colour is chosen again whenever a text is shown, so enabling the button shows in the
    // label with the next report.
    progressLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    progressLabel_->setText(progress);
    progressLabel_->setVisible(true);
    progressLabel_->raise();
    if (changed)
        MainLog::shared().logWith(QStringLiteral("button string to:%1").arg(progress));
}

} // namespace corvana
