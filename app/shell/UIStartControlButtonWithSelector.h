#pragma once

#include "app/shell/ControlButtonSelector.h"
#include "app/shell/UIStartControlButton.h"

#include <optional>

namespace corvana {

class UIStandardSelectButton;

// A start-row button with a pull-down of choices on it (the posture of the resting ECG). The
// last choice is kept in the user defaults under lastSaveKey and restored when the choices
// are set; the pictures follow the choice ("<key>_<ext>_normal"). Main thread only.
class UIStartControlButtonWithSelector : public UIStartControlButton
{
    Q_OBJECT
public:
    UIStartControlButtonWithSelector(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Must come before setAvailableItems().
    void setLastSaveKey(const QString& key) { lastSaveKey_ = key; }
    QString lastSaveKey() const { return lastSaveKey_; }
    void setAvailableItems(const ControlButtonSelectors& items);
    ControlButtonSelectors availableItems() const { return availableItems_; }
    // Unset when the stored choice matches none of the choices.
    std::optional<ControlButtonSelector> currentSelector() const { return currentSelector_; }

    void setImageKey(const QString& key) override;
    void setCompleted(bool completed) override;
    void setEnabled(bool enabled);
    void refreshImages();

    UIStandardSelectButton* selectButton() const { return selectButton_; }
    // The pull-down's choice, as if picked from its list.
    void choose(const QString& name);

private:
    QImage arrowFace(const QString& arrowName) const;

    UIStandardSelectButton* selectButton_ = nullptr;
    std::optional<ControlButtonSelector> currentSelector_;
    QString lastSaveKey_;
    ControlButtonSelectors availableItems_;
};

} // namespace corvana
