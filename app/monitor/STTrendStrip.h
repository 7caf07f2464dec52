#pragma once

class QWidget;

namespace corvana {

// An ST trend strip below the progress bar, as the top panel places it.
class STTrendStrip
{
public:
    virtual ~STTrendStrip() = default;
    virtual QWidget* stripWidget() = 0;
    // The x where exercise second 0 lies, the bar's left edge in the top panel.
    virtual void setZeroSTstart(float x) = 0;
};

} // namespace corvana
