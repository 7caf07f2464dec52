#pragma once

#include <string>

namespace corvana {

// A package the stream decoder refused; the only error objects the acquisition library reports.
struct DecoderError
{
    std::string domain;
    int code = 0;
    std::string description;
};

inline constexpr const char* kPackageIndexBrokenDomain = "Package index broken:";
inline constexpr int kPackageIndexBrokenCode = 101;
inline constexpr const char* kPackageLengthMismatchDomain = "Data package length mismatch";
inline constexpr int kPackageLengthMismatchCode = 102;

} // namespace corvana
