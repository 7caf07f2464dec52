#pragma once

class QWidget;

namespace corvana {

// The progress bar's time geometry as the ST trend strips keep it: where their plot begins,
// where the exercise's second 0 lies in it, and points per second.
class STStripTime
{
public:
    float zeroSTstart() const { return zeroSTstart_; }
    float zeroRunningStart() const { return zeroRunningStart_; }
    float widthPerSecond() const { return widthPerSecond_; }

    // The strips' pale background.
    static void paintBackground(QWidget* strip);

protected:
    float zeroRunningStart_ = 0;
    float zeroSTstart_ = 0;
    float widthPerSecond_ = 0;
};

} // namespace corvana
