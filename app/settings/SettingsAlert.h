#pragma once

#include <QString>

#include <functional>

class QMessageBox;

namespace corvana {

// Alerts with a title of their own, shown over the current top screen. They return at once;
// a button closes the alert and then runs its handler, when one is given.
// Main thread only.
class SettingsAlert
{
public:
    SettingsAlert() = delete;

    static QMessageBox* present(const QString& title, const QString& message,
                                const QString& button = QStringLiteral("OK"), std::function<void()> handler = {});
    // A question with one destructive action and "Cancel"; only the action runs the handler.
    static QMessageBox* confirm(const QString& title, const QString& message, const QString& action,
                                std::function<void()> handler);
};

} // namespace corvana
