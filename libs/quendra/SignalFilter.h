#pragma once

#include <vector>

namespace corvana::quendra {

// Offline filters for a whole resting recording. The frequency filters run forward and
// backward, so they shift nothing in time: wave onsets and offsets stay where they were.
class SignalFilter
{
public:
    // Second-order Butterworth low-pass or high-pass, run both ways; ends padded by reflection.
    static std::vector<double> lowPass(const std::vector<double>& x, double rate, double cutoffHz);
    static std::vector<double> highPass(const std::vector<double>& x, double rate, double cutoffHz);
    // Centred moving average over `width` samples (shorter at the ends).
    static std::vector<double> movingAverage(const std::vector<double>& x, int width);
    // Central difference, in the signal's unit per sample.
    static std::vector<double> derivative(const std::vector<double>& x);

    static double median(std::vector<double> values);
    // q from 0 to 1; the nearest rank.
    static double quantile(std::vector<double> values, double q);
};

// Whole samples in a duration at a rate, rounded.
int samplesIn(double ms, int rate);
double msOf(double samples, int rate);

} // namespace corvana::quendra
