#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvana {

// One lead's samples in micro-volts, borrowed from the caller: the decoder's and the
// recordings' 16-bit values, or float/double arrays (ST templates, computed beats).
// Never owns the samples; the caller keeps them alive while it is used.
class zkECGLead
{
public:
    zkECGLead() = default;
    zkECGLead(std::span<const int16_t> samples) : m_data(samples.data()), m_size(samples.size()), m_kind(Kind::Int16) {}
    zkECGLead(std::span<const float> samples) : m_data(samples.data()), m_size(samples.size()), m_kind(Kind::Float) {}
    zkECGLead(std::span<const double> samples) : m_data(samples.data()), m_size(samples.size()), m_kind(Kind::Double) {}
    zkECGLead(const std::vector<int16_t>& samples) : zkECGLead(std::span<const int16_t>(samples)) {}
    zkECGLead(const std::vector<float>& samples) : zkECGLead(std::span<const float>(samples)) {}
    zkECGLead(const std::vector<double>& samples) : zkECGLead(std::span<const double>(samples)) {}

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    double operator[](std::size_t i) const
    {
        switch (m_kind) {
        case Kind::Int16: return static_cast<const int16_t*>(m_data)[i];
        case Kind::Float: return static_cast<const float*>(m_data)[i];
        case Kind::Double: return static_cast<const double*>(m_data)[i];
        }
        return 0;
    }

private:
    enum class Kind { Int16, Float, Double };

    const void* m_data = nullptr;
    std::size_t m_size = 0;
    Kind m_kind = Kind::Int16;
};

} // namespace corvana
