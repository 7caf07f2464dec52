#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace corvana {

// The question after a re-test: "Open Now!" opens the new test a moment later (once the alert
// has gone), "Cancel" leaves it in the store.
class RetestCompletedAlert
{
public:
    static constexpr int kOpenDelayMs = 400;

    // Shows the alert (not blocking) and returns it.
    static QMessageBox* ask(QWidget* parent, const QString& uri, std::function<void(const QString& uri)> open);
};

} // namespace corvana
