#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "libs/orvale/TemplateFrame.h"

namespace corvana {

// The running template: a trimmed mean of the newest dominant beats. Before a beat joins, its
// baseline wander is removed: a parabola through the PR levels (knots) of the neighbouring
// dominant beats is subtracted, so a beat waits for the next one's knot (cubic-spline baseline
// estimation after Meyer and Keiser, with one beat of look-ahead).
class BeatAverager {
public:
    static constexpr int kBeats = 16;   // beats averaged
    static constexpr int kMinBeats = 3; // beats before the average stands

    explicit BeatAverager(const TemplateFrame& frame);

    // A dominant beat aligned in the frame, and the sample number of its fiducial point.
    void add(LeadRows beat, int64_t fiducialSample);
    // Finishes beats whose next knot is overdue at sample `now` with the knots there are.
    void flush(int64_t now);
    void clear();

    // Index in the frame around which a beat's knot is measured (the template's PR segment).
    void setKnotIndex(int index) { m_knotIndex = index; }

    int beats() const { return m_count; }
    // Beats finished since the last average().
    bool changed() const { return m_changed; }
    // Trimmed mean of the beats held: each sample drops the highest and lowest quarter.
    LeadRows average();

private:
    struct Knot {
        double at = 0.0; // sample number
        LeadColumn level{};
    };
    struct Pending {
        LeadRows rows;
        int64_t fiducial = 0;
        Knot knot;
    };

    Knot knotOf(const LeadRows& rows, int64_t fiducialSample) const;
    void finishWaiting(const Knot* next);
    void subtractBaseline(LeadRows& rows, int64_t fiducialSample, const std::vector<const Knot*>& knots) const;
    void store(LeadRows&& rows);
    static void sortColumns(std::vector<float>& matrix, int rows, int columns);

    TemplateFrame m_frame;
    int m_knotIndex;
    int m_knotHalfWidth;
    int64_t m_maxKnotGap;
    std::optional<Pending> m_waiting; // the newest beat, waiting for the next one's knot
    Knot m_lastKnot;
    bool m_hasLastKnot = false;
    std::vector<LeadRows> m_ring;
    int m_next = 0;
    int m_count = 0;
    bool m_changed = false;
    std::vector<float> m_scratch;
};

} // namespace corvana
