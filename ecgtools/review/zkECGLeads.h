#pragma once

#include "ecgtools/review/zkECGLead.h"

#include <cstddef>
#include <initializer_list>
#include <ranges>
#include <type_traits>
#include <vector>

namespace corvana {

// The lead arrays of one drawing in the shared lead order (I .. V6), borrowed from the
// caller: an EcgBatch, or any list of int16/float/double arrays. Builds from what is
// there; a lead asked for beyond the list reads as empty.
class zkECGLeads
{
public:
    zkECGLeads() = default;
    zkECGLeads(std::initializer_list<zkECGLead> leads) : m_leads(leads) {}

    template <std::ranges::input_range Range>
        requires std::is_constructible_v<zkECGLead, const std::ranges::range_value_t<Range>&>
    zkECGLeads(const Range& leads)
    {
        for (const auto& lead : leads)
            m_leads.emplace_back(lead);
    }

    std::size_t count() const { return m_leads.size(); }
    zkECGLead lead(std::size_t index) const { return index < m_leads.size() ? m_leads[index] : zkECGLead(); }
    std::size_t length(std::size_t index) const { return lead(index).size(); }

private:
    std::vector<zkECGLead> m_leads;
};

} // namespace corvana
