#pragma once

#include "devices/drivers/LetterCommandErgometer.h"

#include <QString>

#include <optional>

// Ergosana ergometer: reports power, pedal rate and its built-in blood pressure from frames
// of a letter (B power, n pedal rate, O systolic, U diastolic), three digits and CR.
class ErgosanaP10 : public LetterCommandErgometer
{
public:
    static constexpr qsizetype kFrameChars = 5;

    using LetterCommandErgometer::LetterCommandErgometer;

    QString result() const;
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
    void handleFrame(QChar letter, float value, Reports& reports);

    QString result_;
    std::optional<float> p10SBP_;
    std::optional<float> p10DBP_;
};
