#pragma once

#include "app/control/DeviceCheck.h"

#include <QDialog>

#include <array>

namespace corvana {

class UIDeviceCheckTableViewCell;
class UIStandardButton;

// The device check sheet shown before a test is prepared. Its checks start each time it
// appears; it reports through the completed handler (YES: go on, NO: cancelled) and the main
// screen closes it.
class UIStartDeviceCheckingViewController : public QDialog
{
    Q_OBJECT

public:
    UIStartDeviceCheckingViewController(zkDeviceControllerView& devices, const DeviceSettings& settings,
                                        float scale = 1.0f, QWidget* parent = nullptr, MainLog* log = nullptr);

    DeviceCheck& check() { return check_; }
    void setCompletedHandler(std::function<void(bool goOn)> handler) { check_.setCompletedHandler(std::move(handler)); }
    void setConnecterECG(NSQORVAConnect* connecter) { check_.setConnecterECG(connecter); }
    UIDeviceCheckTableViewCell* cell(DeviceCheck::Row row) const { return cells_[row]; }
    UIStandardButton* cancelButton() const { return cancelButton_; }
    UIStandardButton* continueButton() const { return continueButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildRows();

    DeviceCheck check_;
    float scale_;
    QWidget* resultTableView_ = nullptr;
    std::array<UIDeviceCheckTableViewCell*, DeviceCheck::kRowCount> cells_{};
    UIStandardButton* cancelButton_ = nullptr;
    UIStandardButton* continueButton_ = nullptr;
};

} // namespace corvana
