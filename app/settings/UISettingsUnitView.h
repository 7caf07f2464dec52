#pragma once

#include "app/settings/UnitFormatter.h"
#include "ecgtools/controls/NSItemObject.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>

namespace corvana {

class UIStandardBlockView;
class UIStandardRadioSelectButton;

class SettingsStore;

// The "Unit" section: how body height (cm, ft, locale), body weight (kg, lb, locale) and ST
// levels (mm, mV) are shown. A choice takes effect in every formatter at once, before it is
// saved. The class operations give the whole application its height and weight texts and
// pick lists in the chosen units; the instance gives the ST texts and conversions.
//
// Main thread, except the unit code getters and the ST texts of an existing section, which
// any thread may call (the codes are atomic).
class UISettingsUnitView : public QWidget
{
    Q_OBJECT
public:
    UISettingsUnitView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract. Reloading takes effect only while `changed` is set (at creation and
    // after a reset), so a cancelled unit choice stays in effect until the next reset.
    void save();
    void reloadFromDictionary();
    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    uint32_t currentHeightUnit() const { return heightUnit_.load(); }
    uint32_t currentWeightUnit() const { return weightUnit_.load(); }
    uint32_t currentSTUnit() const { return stUnit_.load(); }
    uint32_t currentSpeedUnit() const { return speedUnit_.load(); }
    uint32_t currentPowerUnit() const { return powerUnit_.load(); }
    uint32_t currentBPUnit() const { return bpUnit_.load(); }

    QString currentSTUnitString() const;
    QString currentSTValueFor(float mV) const;
    float stValueFromInput(float typed) const;
    QString currentSTSlopeUnitString() const;
    QString currentSTSlopeValueFor(float mVPerS) const;
    float stSlopeFromInput(float typed) const;
    static QString stStringFor(uint32_t code) { return UnitFormatter::stStringFor(code); }
    static QString speedStringFor(uint32_t code) { return UnitFormatter::speedStringFor(code); }
    static QString powerStringFor(uint32_t code) { return UnitFormatter::powerStringFor(code); }
    static QString bpStringFor(uint32_t code) { return UnitFormatter::bpStringFor(code); }

    // The platform's locale identifiers (LocaleIdentifier), sorted ascending at creation.
    const QStringList& localesArray() const { return localesArray_; }
    void setLocalesArray(const QStringList& identifiers) { localesArray_ = identifiers; }
    // -1 when the identifier is not in `localesArray`.
    qsizetype indexInLocaleArrayFor(const QString& identifier) const { return localesArray_.indexOf(identifier); }
    // Samples of a locale: its name in its own language, 55 kg and 170 cm in its own units.
    // An identifier that names no locale gives "" and a log line.
    static QString stringForLocaleIdentifier(const QString& identifier);
    static QString weightWithLocale(const QString& identifier);
    static QString heightWithLocale(const QString& identifier);

    // In the units the application's unit section shows (the stored units before it exists).
    static QString weightStringWith(float kg);
    static QString heightStringWith(float cm);
    static NSItemObjects weightAvailablesArray();
    static NSItemObjects heightAvailablesArray();
    // The default body weight and height, texts in the chosen units.
    static constexpr float kDefaultWeightKg = 70;
    static constexpr float kDefaultHeightCm = 170;
    static QString defaultWeight() { return weightStringWith(kDefaultWeightKg); }
    static float defaultWeightInner() { return kDefaultWeightKg; }
    static QString defaultHeight() { return heightStringWith(kDefaultHeightCm); }
    static float defaultHeightInner() { return kDefaultHeightCm; }

    // Called after the ST unit was switched, so the event thresholds follow at once.
    void setSTUnitChangedHandler(std::function<void()> handler) { stUnitChangedHandler_ = std::move(handler); }

    void heightButtonAction(UIStandardRadioSelectButton* sender);
    void weightButtonAction(UIStandardRadioSelectButton* sender);
    void stButtonAction(UIStandardRadioSelectButton* sender);

    UIStandardRadioSelectButton* cmHeightButton() const { return cmHeightButton_; }
    UIStandardRadioSelectButton* ftHeightButton() const { return ftHeightButton_; }
    UIStandardRadioSelectButton* autoHeightButton() const { return autoHeightButton_; }
    UIStandardRadioSelectButton* kgWeightButton() const { return kgWeightButton_; }
    UIStandardRadioSelectButton* lbWeightButton() const { return lbWeightButton_; }
    UIStandardRadioSelectButton* autoWeightButton() const { return autoWeightButton_; }
    UIStandardRadioSelectButton* mmButton() const { return mmButton_; }
    UIStandardRadioSelectButton* mVButton() const { return mVButton_; }

private:
    struct Units
    {
        uint32_t height;
        uint32_t weight;
    };
    // The application's units: its unit section's, or the stored ones before it exists.
    static Units applicationUnits();

    void buildControls(float scale);
    QList<UIStandardRadioSelectButton*> heightGroup() const;
    QList<UIStandardRadioSelectButton*> weightGroup() const;
    QList<UIStandardRadioSelectButton*> stGroup() const;
    void showUnits();

    SettingsStore& store_;
    bool changed_ = true;

    UIStandardBlockView* heightBlock_ = nullptr;
    UIStandardRadioSelectButton* cmHeightButton_ = nullptr;
    UIStandardRadioSelectButton* ftHeightButton_ = nullptr;
    UIStandardRadioSelectButton* autoHeightButton_ = nullptr;
    UIStandardBlockView* weightBlock_ = nullptr;
    UIStandardRadioSelectButton* kgWeightButton_ = nullptr;
    UIStandardRadioSelectButton* lbWeightButton_ = nullptr;
    UIStandardRadioSelectButton* autoWeightButton_ = nullptr;
    UIStandardBlockView* stBlock_ = nullptr;
    UIStandardRadioSelectButton* mmButton_ = nullptr;
    UIStandardRadioSelectButton* mVButton_ = nullptr;

    std::atomic<uint32_t> heightUnit_{kUnitMetric};
    std::atomic<uint32_t> weightUnit_{kUnitMetric};
    std::atomic<uint32_t> stUnit_{kSTUnitMm};
    std::atomic<uint32_t> speedUnit_{0};
    std::atomic<uint32_t> powerUnit_{0};
    std::atomic<uint32_t> bpUnit_{0};
    QStringList localesArray_;

    std::function<void()> stUnitChangedHandler_;
};

} // namespace corvana
