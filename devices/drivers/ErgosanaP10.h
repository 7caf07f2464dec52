#pragma once

#include "devices/drivers/LetterCommandErgometer.h"

#include <QByteArray>

#include <optional>

namespace corvana {

// Ergosana ergometer: reports power, pedal rate and its built-in blood pressure from frames
// of a letter (B power, n pedal rate, O systolic, U diastolic), three digits and CR. Received
// bytes are kept as bytes: a stray byte that is no ASCII costs only itself.
class ErgosanaP10 : public LetterCommandErgometer
{
public:
    static constexpr qsizetype kFrameBytes = 5;

    using LetterCommandErgometer::LetterCommandErgometer;

    QByteArray result() const;
    std::optional<float> p10SBP() const;
    std::optional<float> p10DBP() const;

    // A new measurement: a value left from an earlier one must not be paired with it.
    void startBP() override;

protected:
    const Commands& commands() const override;
    void handleReceivedData(const QByteArray& data) override;

private:
    using Reports = std::vector<std::function<void(ZKStressPortDelegate&)>>;
    void handleErgosanaReply(Reports& reports);
    void handleFrame(char letter, float value, Reports& reports);

    QByteArray result_;
    std::optional<float> p10SBP_;
    std::optional<float> p10DBP_;
};

} // namespace corvana
