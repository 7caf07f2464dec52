#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace corvana {

// The blocks of a chosen protocol before any test exists: pre-test phases, stress stages (or
// the automatic ramp) and recovery stages on one time scale filling the bar.
class ProtocolLayout
{
public:
    // The automatic ramp as the user defaults keep it.
    struct Ramp
    {
        int minutes = 0;
        float power = 0.0f;
    };

    // What one block shows; speed −1 marks an ergometer block.
    struct Block
    {
        QString name;
        QRectF frame;
        float duration = 0.0f;
        float speed = 0.0f;
        float grade = 0.0f;
        float power = 0.0f;
        float fromSpeed = 0.0f;
        float fromGrade = 0.0f;
        float fromPower = 0.0f;
        float timeToTarget = 0.0f;
        bool gradualBg = false;
        bool withMETScale = false;
    };

    float widthPerSecond = 0.0f;
    float zeroSecondX = 0.0f;
    std::vector<Block> blocks;

    // `stress` empty for the automatic ramp protocol.
    static ProtocolLayout make(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                               const ProtocolElements& recovery, DeviceType device, const Ramp& ramp,
                               const QSizeF& bar);
    // The ramp as "RampAuto_Default_Duration_Key" (minutes) and "RampAuto_Default_Power_Key" (W)
    // of the user defaults give it.
    static Ramp rampFromUserDefaults();

    static QString pretestName(int pretestPost);
};

} // namespace corvana
