// Where each program's chapters begin and where it ends, as the native build
// found them by playing it once from power-on (tools/show_maps_to_cpp.cpp):
// every run powered on the same way reaches them at the same frames.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runner/show_map.h"

// The map of the program named `program` (programs.h); none for a name that
// is no program's.
std::optional<platform::ShowMap> BuiltInShowMap(std::string_view program);
