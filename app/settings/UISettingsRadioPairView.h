#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

namespace corvana {

class UIStandardBlockView;
class UIStandardRadioSelectButton;

class SettingsStore;

// A section that stores one yes-or-no choice as a pair of radios in one block: the "yes"
// radio is chosen exactly when the key holds YES. The getters read the radios.
// Main thread only.
class UISettingsRadioPairView : public QWidget
{
    Q_OBJECT
public:
    struct Radio
    {
        QString title;
        QRectF frame; // design canvas, inside the block
    };

    UISettingsRadioPairView(const QRectF& frame, SettingsStore& store, float scale, const char* key,
                            const QString& blockName, const Radio& yes, const Radio& no, QWidget* parent = nullptr);

    // Section contract.
    virtual void save();
    void reloadFromDictionary();

    bool yesSelected() const;
    // Chooses the sender and clears the other radio.
    void buttonAction(UIStandardRadioSelectButton* sender);

    UIStandardRadioSelectButton* yesButton() const { return yesButton_; }
    UIStandardRadioSelectButton* noButton() const { return noButton_; }

protected:
    SettingsStore& store() const { return store_; }

private:
    SettingsStore& store_;
    const char* key_;
    UIStandardBlockView* block_ = nullptr;
    UIStandardRadioSelectButton* yesButton_ = nullptr;
    UIStandardRadioSelectButton* noButton_ = nullptr;
};

} // namespace corvana
