#pragma once

#include <QString>

#include <optional>

namespace corvana {

// A load typed on the device test screen, read strictly: the whole text must match the
// field's pattern (the decimal point escaped, so "2905" or "1x5" never pass as a speed) and
// the number must lie in the range the screen offers. A text that fails either is refused,
// so no typed number beyond the screen's ranges ever reaches a driver.
// Pure; any thread.
class DeviceLoadInput
{
public:
    struct Rule
    {
        const char* pattern;
        float min;
        float max;
    };

    // Treadmill speed 0.0-29.9 km/h (whole or one decimal), grade 0-25 %, ergometer power 0-199 W.
    static constexpr Rule kSpeed{R"(^([1-2][0-9]\.[0-9]|[0-9]\.[0-9]|[0-9]|[1-2][0-9])$)", 0.0f, 29.9f};
    static constexpr Rule kSlope{"^(2[0-5]|1[0-9]|[0-9])$", 0.0f, 25.0f};
    static constexpr Rule kPower{"^(1[0-9][0-9]|[1-9][0-9]|[0-9])$", 0.0f, 199.0f};

    DeviceLoadInput() = delete;

    // The number the text stands for, or none when the rule refuses it.
    static std::optional<float> parse(const Rule& rule, const QString& text);
};

} // namespace corvana
