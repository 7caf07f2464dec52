#pragma once

#include "libs/stagora/ProtocolTypes.h"

#include <QString>

namespace corvana {

// The one-line summary of a stress or recovery protocol under its pull-down:
// "Max.METs:19.4, 9.7km/h, 22.0grade, 7stages, 21min" on a treadmill,
// "Max.METs:8.3, 150.0W, 8stages, 24min" on an ergometer.
class ProtocolInfoLine
{
public:
    ProtocolInfoLine() = delete;

    // The METs of the protocol's top load: the ACSM walking equation up to 8 km/h and the
    // running equation above; on an ergometer the leg-cycling estimate for the body weight.
    static float maxMETs(const ProtocolSummary& summary, DeviceType type, float weightKg);
    // One decimal; "0" when nothing is known.
    static QString metsText(float mets);
    static QString text(const ProtocolSummary& summary, DeviceType type, float weightKg);
};

} // namespace corvana
