#pragma once

#include "libs/stagora/ProtocolTypes.h"

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace corvana {

// The protocol editor's questions and messages: a window-modal alert titled with the
// editor's "alert_title", with a cancel and a confirm action, each running its own action.
// Main thread only.
class EditorAlert
{
public:
    using Action = std::function<void()>;

    EditorAlert() = delete;

    // Opens the alert over the parent and returns at once; the alert deletes itself when closed.
    static QMessageBox* show(QWidget* parent, const QString& message, Action confirm = {}, Action cancel = {});
    // Why the protocol database refused a write, in the user's words; empty for a success.
    static QString refusal(ProtocolDBResult result);
};

} // namespace corvana
