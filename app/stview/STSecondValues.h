#pragma once

#include "app/stview/STLists.h"

namespace corvana {

class StressTest;

// What an ST view keeps of the ST data it was last given, with the getters every ST view
// offers; each view decides in its setters what a new value does.
class STSecondValues
{
public:
    StressTest* currentStressTest() const { return currentStressTest_; }
    STTemplates showingTemplatesArray() const { return showingTemplatesArray_; }
    STLevels showingSTuvsArray() const { return showingSTuvsArray_; }
    STSlopes showingSTslopesArray() const { return showingSTslopesArray_; }
    int16_t posZ() const { return posZ_; }
    int16_t posJ() const { return posJ_; }
    int16_t posJms() const { return posJms_; }

protected:
    StressTest* currentStressTest_ = nullptr;
    STTemplates showingTemplatesArray_;
    STLevels showingSTuvsArray_;
    STSlopes showingSTslopesArray_;
    int16_t posZ_ = 0;
    int16_t posJ_ = 0;
    int16_t posJms_ = 0;
};

} // namespace corvana
