#pragma once

namespace corvana {

// Mains-frequency search and removal over whole records (arrays of doubles).

// Energy left in the middle half of the record after a quality-40 notch at frequency hz
// (forward, zero start state). Fewer than 4 samples give 0.
double NotchDiv(double hz, const double* data, int n, int rate);

// The notch frequency within half a hertz of the nominal mains that leaves the least
// energy, to within 0.0001 Hz.
double NotchFreqDetect(const double* data, int n, int nominalHz, int rate);

// Detects the mains frequency (on the only channel, else on the second) and notches every
// channel forward and then backward, in place.
void PostProcess(int channels, double** data, int n, int nominalHz, int rate);

} // namespace corvana
