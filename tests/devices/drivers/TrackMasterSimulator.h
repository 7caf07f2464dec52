#pragma once

#include "tests/support/PtyDevice.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>

namespace corvana::test {

// A treadmill that answers C1 and C2 with its belt speed and grade (tenths of mph and of a
// percent, four ASCII digits) and follows A3/A4 set-points unless told the belt keeps moving.
struct TrackMasterSimulator
{
    std::atomic<int> speedTenthsMph = 31;
    std::atomic<int> gradeTenths = 20;
    std::atomic<bool> beltKeepsMoving = false;
    std::atomic<int> beltStops = 0;
    std::atomic<int> speedQueries = 0;

    void operator()(PtyDevice& device, QByteArray& inbox)
    {
        while (!inbox.isEmpty()) {
            const auto command = uint8_t(inbox[0]);
            const bool withDigits = command == 0xA3 || command == 0xA4;
            if (withDigits && inbox.size() < 5)
                return;
            if (command == 0xA3 && !beltKeepsMoving)
                speedTenthsMph = inbox.mid(1, 4).toInt();
            if (command == 0xA4 && !beltKeepsMoving)
                gradeTenths = inbox.mid(1, 4).toInt();
            if (command == 0xA2)
                ++beltStops;
            if (command == 0xC1)
                ++speedQueries;
            if (command == 0xC1)
                device.reply("\xD1" + QByteArray::number(speedTenthsMph.load()).rightJustified(4, '0'));
            if (command == 0xC2)
                device.reply("\xD2" + QByteArray::number(gradeTenths.load()).rightJustified(4, '0'));
            inbox.remove(0, withDigits ? 5 : 1);
        }
    }
};

} // namespace corvana::test
