#pragma once

namespace corvana {

// Fourth-order Butterworth high-pass over a whole record, in place: samples before split
// are filtered forward in time, samples from split on backward, so neither edge of the
// record carries the other's start-up transient into the middle. corner is in whole Hz;
// a corner of 0 or below leaves the data unchanged.
void ButterwirthFilter(int corner, int rate, double* data, int n, int split);

} // namespace corvana
