#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace corvana::test {

// Notes whether a log line holding the text was written while it lives; the lines still go on
// to the handler that was there before. One at a time.
class LogWatch
{
public:
    explicit LogWatch(const QString& text);
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    bool seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline QString s_text;
    static inline std::atomic<bool> s_seen {false};
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace corvana::test
