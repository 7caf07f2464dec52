#pragma once

#include "platform/store/ObjectModel.h"

namespace corvana {

// The object model of the patient and test store: sixteen entities, named as the records
// that use them. Attributes without a stored value read as 0, NO or no text; 32-bit float
// attributes start at 0, as body weight and height must always have a value.
class CorvanaModel
{
public:
    static const ObjectModel& model();
};

} // namespace corvana
