// Maps the page's key names (KeyboardEvent.code, the key's place on the
// keyboard whatever its layout) to the scan codes (set 1) a PC keyboard sends.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// 0 for keys the PC keyboard has no code for.
std::uint8_t PcScanCodeOfDomCode(std::string_view code);

}  // namespace platform
