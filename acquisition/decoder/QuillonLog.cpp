#include "acquisition/decoder/QuillonLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace corvana {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

QuillonLog::Sink& installedSink()
{
    static QuillonLog::Sink sink;
    return sink;
}

} // namespace

void QuillonLog::setSink(Sink sink)
{
    std::scoped_lock lock(sinkMutex());
    installedSink() = std::move(sink);
}

void QuillonLog::write(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    Sink sink;
    {
        std::scoped_lock lock(sinkMutex());
        sink = installedSink();
    }
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "Quillon: %s\n", text);
}

} // namespace corvana
