#pragma once

#include <vector>

namespace corvana {

// Supplies the leads of the review view's custom layout (style 4).
class UIECGReViewDataSource
{
public:
    virtual ~UIECGReViewDataSource() = default;
    // One flag per lead index, I .. V6; set leads get a row.
    virtual std::vector<bool> customizedLeads() = 0;
};

} // namespace corvana
