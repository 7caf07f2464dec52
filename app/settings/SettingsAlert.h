#pragma once

#include <QString>

#include <functional>

class QMessageBox;

namespace corvana {

// A one-button alert with a title of its own, shown over the current top screen. It returns
// at once; the button closes the alert and then runs the handler, when one is given.
// Main thread only.
class SettingsAlert
{
public:
    SettingsAlert() = delete;

    static QMessageBox* present(const QString& title, const QString& message,
                                const QString& button = QStringLiteral("OK"), std::function<void()> handler = {});
};

} // namespace corvana
