#pragma once

namespace corvana {

// The exercise device a protocol is written for; its stages carry power (ergometer) or
// speed and grade (treadmill).
enum class DeviceType : int { Ergometer = 0, Treadmill = 1 };

// What a stored protocol is. Callers pass Stress or Recovery; the pre-test rows are kept
// as a protocol of their own kind.
enum class ProtocolKind : int { Pretest = 0, Stress = 1, Recovery = 2 };

// The answer of every write, handed to its completion and returned.
enum class ProtocolDBResult : int {
    Success = 0,
    // Empty, blank or over-long, names no protocol, or names a built-in one that may not change.
    NameInvalid = 1,
    // No rows, or a row that no test can run (see ProtocolRules).
    NoProtocolData = 2,
    AlreadyExists = 3,
    // The store could not be written (read-only folder, unreadable file) or a kind out of range.
    Failure = 4,
};

// The figures of one protocol behind its summary line.
struct ProtocolSummary
{
    float maxLoad = 0.0f;  // km/h or W, by device type
    float maxGrade = 0.0f; // %
    int totalSeconds = 0;
    int stageCount = 0;
};

} // namespace corvana
