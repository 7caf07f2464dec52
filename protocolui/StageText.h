#pragma once

#include <QString>

#include <optional>

namespace corvana {

// The stage table's texts: times as minutes and seconds ("1:05"), loads as floats, and the
// way typed text reads back.
class StageText
{
public:
    StageText() = delete;

    // A time that is not set: stored as -1.
    static const QString kNoTime;

    // From the decimal text of whole seconds: "00:00", "00:30", "1:05", "100:00"; "--:--"
    // when negative.
    static QString secondsToTimeText(const QString& seconds);
    static QString secondsToTimeText(int seconds);
    // "--:--" gives -1; otherwise the first and the last part around ':' as minutes and
    // seconds, or 0 when either is not a whole number (":30" gives 0).
    static int timeTextToSeconds(const QString& text);

    // The shortest decimal form that reads back as the same float, with at least one digit
    // after the point: 9.7 gives "9.7", 22 gives "22.0".
    static QString shortestFloat(float value);
    // The whole text as a C-locale number, or nothing when it is not one.
    static std::optional<float> readFloat(const QString& text);
};

} // namespace corvana
