#pragma once

#include <functional>
#include <string>

namespace corvana {

// The acquisition library's one log hook (it has no Qt): header refusals, header values and
// packet errors go through it. Without a sink the lines go to stderr. The sink is called on
// the thread that pushes amplifier data, never under the hook's own lock.
class QuillonLog
{
public:
    using Sink = std::function<void(const std::string& line)>;

    // Replaces the sink; an empty sink restores stderr.
    static void setSink(Sink sink);

    // One printf-style line, without the trailing newline.
    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace corvana
