#pragma once

#include <vector>

namespace corvana {

// Pacemaker spike handling for one channel. Remove (on the raw signal) finds narrow
// bipolar spikes and holds the signal flat while one passes, so the filters after it do
// not ring; Recover (on the filtered signal of the same instant) waits for the filters to
// settle and writes the saved spike samples back, so the pacing mark stays visible.
class CPaceMaker
{
public:
    // corner: the filter corner (Hz) that sets the settling span; extend adds 24 ms to it.
    CPaceMaker(int corner, bool extend, int rate);

    void Init();
    void Init(int corner, bool extend);

    // Returns the raw signal delayed by 4 ms, held flat across a detected spike.
    int Remove(int x);
    // Returns the filtered sample, or a saved spike sample while one is written back.
    int Recover(int y);
    // The spike sample just written back, during the first third of the write-back; else 0.
    int GetSpikes() const;
    // 0 no intervals yet; 1 regular pacing; 2 longest interval over three times the shortest.
    int Type() const;

    int blankSpan() const { return blank_; }

private:
    static constexpr int kThreshold = 750;

    static int settlingWidth(int corner, int rate);
    bool spikeEnds(int p) const;

    int rate_;
    int corner_;
    bool extend_;
    int blank_ = 1;
    int blankLeft_ = 0;
    int hold_ = 0;
    int saved_ = 0;
    std::vector<int> spike_;
    int stored_ = 0;
    int replayed_ = 0;
    int size_;
    int holdLeft_ = 0;
    bool inSpike_ = false;
    bool recovering_ = false;
    bool first_ = true;
    int longest_ = 0;
    int shortest_ = 0;
    int interval_ = 0;
    int ringLength_;
    std::vector<int> raw_;
    std::vector<int> diff_;
    int pos_ = 0;
};

} // namespace corvana
