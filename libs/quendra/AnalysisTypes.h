#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// Twelve leads in the order I, II, III, aVR, aVL, aVF, V1 ... V6, samples in micro-volts.
using LeadSignals = std::array<std::vector<int16_t>, 12>;

namespace quendra {

constexpr int kLeadCount = 12;
// Index of the all-leads (global) entry beside the twelve leads.
constexpr int kAllLeads = 12;

enum Lead { I, II, III, aVR, aVL, aVF, V1, V2, V3, V4, V5, V6 };

// The wave marks of a median beat, sample indexes into the beat, in this order.
enum Mark { PStart, PEnd, QrsStart, QrsEnd, TStart, TEnd, kMarkCount };
using WaveMarks = std::array<int, kMarkCount>;
// A wave that was not found (no P wave in atrial fibrillation, a lead without T).
constexpr int kAbsent = -1;
constexpr WaveMarks kNoMarks = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};

inline bool present(int mark) { return mark >= 0; }

// A median beat per lead, in micro-volts, all of one length.
using LeadBeats = std::array<std::vector<double>, kLeadCount>;

const char* leadName(int lead);

} // namespace quendra
} // namespace corvana
