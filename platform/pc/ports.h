// The I/O ports of the PC that the programs use. Each access costs an ISA
// I/O cycle of virtual time.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint16_t kKeyboardDataPort = 0x60;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3c8;
inline constexpr std::uint16_t kDacDataPort = 0x3c9;
inline constexpr std::uint16_t kInputStatusPort = 0x3da;

inline constexpr std::uint8_t kStatusDisplayDisabled = 0x01;  // blanking, either kind
inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;

std::uint8_t InPort(std::uint16_t port);
void OutPort(std::uint16_t port, std::uint8_t value);

// Reads the input status port over and over while its retrace bit is
// `in_retrace`, as a polling loop does, and returns the first status whose bit
// is not. The reads between the bit's changes are spent in one step: the
// clock, the trace and the host see what the loop's reads would make them see.
std::uint8_t ReadStatusWhileRetraceIs(bool in_retrace);

}  // namespace platform
