#include "tests/support/LogWatch.h"

namespace corvana::test {

LogWatch::LogWatch(const QString& text)
{
    s_text = text;
    s_seen = false;
    s_previous = qInstallMessageHandler(&LogWatch::handle);
}

LogWatch::~LogWatch()
{
    qInstallMessageHandler(s_previous);
}

void LogWatch::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(s_text))
        s_seen = true;
    if (s_previous)
        s_previous(type, context, message);
}

} // namespace corvana::test
