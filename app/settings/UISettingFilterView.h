#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <span>

namespace corvana {

class UIStandardBlockView;
class UIStandardCheckBoxButton;
class UIStandardRadioSelectButton;

class SettingsStore;

// The "Filter" section: the amplifier's low-pass filter, its mains notch filter and its
// muscle filter. The main screen sends the stored choice to the amplifier after every
// Confirm, through the getters, which read the stored settings, not the radios.
//
// Each choice is stored under its untranslated name ("OFF", "40Hz", ...), so it still
// reads right after the language changes; a translated title that older versions stored
// is accepted too while that language is in use.
// Main thread for the panel; the getters read only the store and may be called anywhere.
class UISettingFilterView : public QWidget
{
    Q_OBJECT
public:
    UISettingFilterView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract. Reloading takes effect only while `changed` is set; every edit sets it.
    void save();
    void reloadFromDictionary();
    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    // Hz; 0 is off. An unknown stored choice reads as 100 Hz and as the regional mains.
    float lpFilter() const;
    float acFilter() const;
    bool emgFilter() const;

    void filterButtonAction(UIStandardRadioSelectButton* sender);
    void acButtonAction(UIStandardRadioSelectButton* sender);
    void emgFilterAction();

    const QList<UIStandardRadioSelectButton*>& lpButtons() const { return lpButtons_; }
    const QList<UIStandardRadioSelectButton*>& acButtons() const { return acButtons_; }
    UIStandardCheckBoxButton* emFilterButton() const { return emFilterButton_; }

    // One radio of a filter block: its stored name and frequency (a negative one: the
    // regional mains frequency).
    struct Choice
    {
        const char* key;
        float hz;
    };

private:
    QList<UIStandardRadioSelectButton*> buildBlock(UIStandardBlockView* block, std::span<const Choice> choices,
                                                   float scale);
    // The stored name of the first chosen radio, the last one's when none is chosen.
    static QString chosenKey(const QList<UIStandardRadioSelectButton*>& buttons, std::span<const Choice> choices);
    static void showStored(const QList<UIStandardRadioSelectButton*>& buttons, std::span<const Choice> choices,
                           const QString& stored);
    float frequency(const char* key, std::span<const Choice> choices, float unknown) const;

    SettingsStore& store_;
    bool changed_ = true;

    UIStandardBlockView* lowpassBgView_ = nullptr;
    UIStandardBlockView* acBgView_ = nullptr;
    QList<UIStandardRadioSelectButton*> lpButtons_;
    QList<UIStandardRadioSelectButton*> acButtons_;
    UIStandardCheckBoxButton* emFilterButton_ = nullptr;
};

} // namespace corvana
