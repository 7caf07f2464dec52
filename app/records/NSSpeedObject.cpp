#include "app/records/NSSpeedObject.h"

#include "ecgtools/util/Tolvane.h"

#include <QtEndian>

namespace corvana {

const std::array<NSSpeedObject::Field, 4> NSSpeedObject::kFields{
    {{"speed", "km/h", &NSSpeedObject::treanmillSpeed, kMaxTreadmillValue},
     {"grade", "%", &NSSpeedObject::treanmillSlope, kMaxTreadmillValue},
     {"power", "W", &NSSpeedObject::power, kMaxErgometerValue},
     {"pedal rate", "1/min", &NSSpeedObject::rpm, kMaxErgometerValue}}};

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

std::optional<NSSpeedObject::Field> NSSpeedObject::unreportedField() const
{
    for (const Field& field : kFields) {
        const float value = this->*field.value;
        if (!(value >= kNotReported && value <= field.highest))
            return field;
    }
    return std::nullopt;
}

float NSSpeedObject::MET(float bodyWeightKg) const
{
    if (treanmillSpeed >= 0.0f)
        return Tolvane::METwithTreanmillSpeed(treanmillSpeed, treanmillSlope);
    return Tolvane::METwithErgometerPower(power, bodyWeightKg);
}

} // namespace corvana
