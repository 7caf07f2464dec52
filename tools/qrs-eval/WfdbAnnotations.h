#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvana {

// One annotation of a WFDB annotation file (MIT format).
struct WfdbAnnotation {
    long long sample = 0; // time in samples of the record
    int code = 0;         // annotation code (1 N, 5 V, 28 rhythm, ...)
    std::string aux;      // rhythm text and the like, empty when none
};

// Annotation codes with a meaning for beat comparison.
namespace wfdbcode {
constexpr int kVentricularFlutterStart = 32; // '['
constexpr int kVentricularFlutterEnd = 33;   // ']'
} // namespace wfdbcode

// True for the codes that mark a QRS complex (WFDB's isqrs set).
bool isBeatCode(int code);

// Decodes an annotation file held in memory. Returns false and fills error when the
// words run out in the middle of an annotation.
bool decodeAnnotations(const std::vector<uint8_t>& bytes, std::vector<WfdbAnnotation>& out, std::string& error);

// Reads PATH (e.g. "mitdb/100.atr") and decodes it.
bool readAnnotations(const std::string& path, std::vector<WfdbAnnotation>& out, std::string& error);

} // namespace corvana
