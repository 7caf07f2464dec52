#pragma once

#include <QString>

#include <functional>

class QMessageBox;

namespace corvana {

// The patient screens' own alerts, shown window-modal on the current root screen without
// blocking (tests and the event loop keep running). Main thread.
class PatientAlerts
{
public:
    PatientAlerts() = delete;

    // A question with a destructive action and "Cancel"; `action` runs only on the action.
    static QMessageBox* ask(const QString& title, const QString& message, const QString& actionTitle,
                            std::function<void()> action);
    // One "OK" button; `done` runs when it is pressed.
    static QMessageBox* tell(const QString& title, const QString& message, std::function<void()> done = {});
};

} // namespace corvana
