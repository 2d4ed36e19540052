// The keys of the PC's keyboard and the scan codes (set 1) they send, the
// keys named by their place on the keyboard whatever its layout, with the
// names of the UI Events "code" values ("KeyA", "Digit1", "ArrowLeft",
// "Numpad7"). Each host maps its own key codes to these names.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// 0 for a key the PC keyboard has no code for, or a name that is no key.
std::uint8_t ScanCodeOfKey(std::string_view name);

}  // namespace platform
