#pragma once

#include <cstddef>
#include <vector>

namespace corvana {

// Curve length of up to three leads over a sliding window: the sum of the newest
// (ring length - 1) absolute sample-to-sample changes. QRS complexes, being steep,
// stand out in it far more than P and T waves. Used by the QRS detector.
class CLengthTransform {
public:
    CLengthTransform(int rate, int windowMs);

    // Re-sizes the window (only when rate or window change) and clears the state.
    void Init(int rate, int windowMs);
    // Clears the state, keeping the window.
    void Init();

    // Feeds one sample of one lead; returns the running sum.
    int Length(int a);
    // Feeds one sample of three leads (their mean change); returns the running sum.
    int Length(int a, int b, int c);

private:
    int push(unsigned value);

    int m_windowMs = 0;
    int m_rate = 0;
    std::vector<unsigned> m_ring;
    std::size_t m_write = 0;
    unsigned m_sum = 0;
    int m_previous[3] = {0, 0, 0};
};

} // namespace corvana
