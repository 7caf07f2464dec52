#pragma once

#include <cstdint>

// The wireless ECG amplifier's Bluetooth LE interface. "rx" and "tx" are named from the
// amplifier's side: the host writes commands to rx and receives the data stream on tx.
namespace corvana::amplifier_gatt {

inline constexpr char kServiceUuid[] = "FEFB";
inline constexpr char kCommandUuid[] = "00000001-0000-1000-8000-008025000000";     // rx
inline constexpr char kDataUuid[] = "00000002-0000-1000-8000-008025000000";        // tx
inline constexpr char kHostCreditsUuid[] = "00000003-0000-1000-8000-008025000000"; // rx credits
inline constexpr char kDeviceCreditsUuid[] = "00000004-0000-1000-8000-008025000000"; // tx credits

// Command frame: 3A, code, 00, sum of the first three bytes.
inline constexpr int kCommandFrameSize = 4;
inline constexpr std::uint8_t kCommandPrefix = 0x3A;

inline constexpr std::uint8_t kCommandRequestSystemInformation = 0x40;
inline constexpr std::uint8_t kCommandRequestRate = 0x41;
inline constexpr std::uint8_t kCommandRequestAdBits = 0x42;
inline constexpr std::uint8_t kCommandRequestAdRange = 0x44;
inline constexpr std::uint8_t kCommandRequestAmp = 0x45;
inline constexpr std::uint8_t kCommandCheckBattery = 0x46;
inline constexpr std::uint8_t kCommandCollectStop = 0x51;
inline constexpr std::uint8_t kCommandCollectStart = 0x53;
inline constexpr std::uint8_t kCommandSystemRestart = 0x60;

// Device-credit codes: the amplifier has taken the host's credits and waits for set-up.
inline constexpr std::uint8_t kDeviceCreditsReady = 0x19;
inline constexpr std::uint8_t kDeviceCreditsReadyAlt = 0x8E;
inline constexpr std::uint8_t kDeviceCreditsReload = 0x15;

constexpr std::uint8_t commandChecksum(std::uint8_t code)
{
    return static_cast<std::uint8_t>(kCommandPrefix + code);
}

} // namespace corvana::amplifier_gatt
