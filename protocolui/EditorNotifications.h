#pragma once

#include <QObject>

namespace corvana {

// The protocol editor's notices to whoever listens, made on first use and kept for the
// life of the process. Main thread only.
class EditorNotifications : public QObject
{
    Q_OBJECT
public:
    static EditorNotifications& center();

    // Every stage row ends the editing of its fields.
    void postResignFirstResponder() { emit resignFirstResponder(); }

signals:
    void resignFirstResponder();

private:
    EditorNotifications() = default;
};

} // namespace corvana
