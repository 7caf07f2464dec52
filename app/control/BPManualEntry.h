#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace corvana {

// The logic of the manual blood-pressure dialog, apart from its widgets: both fields must hold
// 10 to 299 and the systolic value must not be below the diastolic one; the dialog cancels
// itself 5 s after its last activity, so an unattended dialog stores nothing.
// Thread: main.
class BPManualEntry : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAutoCancelMs = 5000;
    static constexpr const char* kPattern = "^([1-9][0-9]|[1-2][0-9][0-9])$";

    using Handler = std::function<void(int systolic, int diastolic)>;

    BPManualEntry(Handler handler, std::function<void()> cancelHandler, int autoCancelMs = kAutoCancelMs,
                  QObject* parent = nullptr);

    // Systolic and diastolic when the texts make a pressure the dialog accepts.
    static std::optional<std::pair<int, int>> accepted(const QString& systolic, const QString& diastolic);

    void appeared();
    // Any change of text or selection in either field.
    void edited();
    void input(const QString& systolic, const QString& diastolic);
    void cancel();
    // The monitor answered after all: the dialog closes as by Cancel.
    void receivedResult();

    bool finished() const { return finished_; }
    bool autoCancelRunning() const;

signals:
    void closeRequested();

private:
    void restartAutoCancel();
    void finish();

    Handler handler_;
    std::function<void()> cancelHandler_;
    QTimer* autoCancelTimer_;
    bool finished_ = false;
};

} // namespace corvana
