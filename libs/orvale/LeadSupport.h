#pragma once

#include <cstdint>
#include <vector>

#include "libs/orvale/RecentValues.h"

namespace corvana {

// Which leads the patient's QRS complexes show on, and how well a candidate peak shows on them.
// An electrode artefact (a step, a loose contact) is large on one or two leads and absent from
// the others, while a beat shows on every lead that carries the QRS well. Each lead counts by its
// signal-to-noise ratio: the QRS energy of recent beats against the energy between them, or
// against the energy since the last beat when that is higher (a lead that has just turned noisy
// no longer vouches for what it shows).
class LeadSupport {
public:
    // leads: signals; history: samples kept (a power of two); window: the detector's integration window.
    LeadSupport(int leads, std::size_t history, int window);

    // Squared band slopes of every lead, one sample.
    void push(const std::vector<double>& squaredSlopes);
    // How much of the usual QRS a peak whose window ends at sample `at` shows, from 0 to 1,
    // each lead weighed by its signal-to-noise ratio; 1 while too few beats are known. The last
    // beat's window ended at `previous` (-1 when none).
    double of(int64_t at, int64_t previous) const;
    // A beat whose window ends at `at`; the previous one's at `previous` (-1 when none).
    void learn(int64_t at, int64_t previous);
    // Whether every lead that carries the QRS was noisy over samples from..to (at least a few
    // windows): its typical window there held more than a share of its usual QRS energy. No
    // while too few beats are known.
    bool allNoisy(int64_t from, int64_t to) const;

private:
    // Sums of the squared slopes of samples from..to (those still kept), per lead.
    std::vector<double> energies(int64_t from, int64_t to) const;
    // Energy of one window's length between the last beat and the window ending at `at`, per
    // lead; empty when that span is too short to tell.
    std::vector<double> recentGap(int64_t at, int64_t previous) const;

    std::size_t m_leads;
    int m_window;
    int64_t m_mask;
    int64_t m_end = 0;
    std::vector<float> m_history; // squared slopes, sample by sample, lead by lead
    std::vector<RecentValues> m_qrs; // QRS window energy of recent beats
    std::vector<RecentValues> m_gap; // window energy between them
};

} // namespace corvana
