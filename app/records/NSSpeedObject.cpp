#include "app/records/NSSpeedObject.h"

#include "ecgtools/util/Tolvane.h"

#include <QtEndian>

namespace corvana {

std::optional<NSSpeedObject> NSSpeedObject::initWithData(const uint8_t* bytes, std::size_t length)
{
    if (!bytes || length < objectSize())
        return std::nullopt;
    return NSSpeedObject(qFromLittleEndian<float>(bytes), qFromLittleEndian<float>(bytes + 4),
                         qFromLittleEndian<float>(bytes + 8), qFromLittleEndian<float>(bytes + 12));
}

NSSpeedObject::Record NSSpeedObject::convertData() const
{
    Record record{};
    qToLittleEndian(treanmillSpeed, record.data());
    qToLittleEndian(treanmillSlope, record.data() + 4);
    qToLittleEndian(power, record.data() + 8);
    qToLittleEndian(rpm, record.data() + 12);
    return record;
}

float NSSpeedObject::MET(float bodyWeightKg) const
{
    if (treanmillSpeed >= 0.0f)
        return Tolvane::METwithTreanmillSpeed(treanmillSpeed, treanmillSlope);
    return Tolvane::METwithErgometerPower(power, bodyWeightKg);
}

} // namespace corvana
