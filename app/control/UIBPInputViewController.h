#pragma once

#include "app/control/BPManualEntry.h"

#include <QSize>
#include <QWidget>

namespace corvana {

class UIStandardButton;
class UIStandardInputTextField;
class UIStandardLabel;

// The manual blood-pressure dialog: "Sys/Dia:", the systolic field, "/", the diastolic field,
// "Cancel" and "Input". The fields take digits only, at most three; a refused digit or paste shows
// the field's help. Return, "/" or a fourth digit in the systolic field moves on to the diastolic
// one; a pasted pair fills both; return in the diastolic field gives up the focus and inputs
// 0.2 s later. The rules live in BPManualEntry.
// Thread: main.
class UIBPInputViewController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kReturnDelayMs = 200;

    UIBPInputViewController(BPManualEntry::Handler handler, std::function<void()> cancelHandler, float scale,
                            int autoCancelMs = BPManualEntry::kAutoCancelMs, QWidget* parent = nullptr);

    QSize preferredContentSize() const;
    BPManualEntry& entry() { return *entry_; }
    UIStandardInputTextField* sysInput() const { return sysInput_; }
    UIStandardInputTextField* diaInput() const { return diaInput_; }
    UIStandardButton* okButton() const { return okButton_; }
    UIStandardButton* cancelButton() const { return cancelButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void inputAction();

    const float scale_;
    BPManualEntry* entry_;
    UIStandardButton* okButton_;
    UIStandardButton* cancelButton_;
    UIStandardLabel* diaLabel_;
    UIStandardInputTextField* sysInput_;
    UIStandardLabel* sysLabel_;
    UIStandardInputTextField* diaInput_;
};

} // namespace corvana
