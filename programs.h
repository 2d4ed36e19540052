// The two programs, by name: for the page and the tools that play either.
#pragma once

#include <array>
#include <string_view>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/show_program.h"

inline constexpr std::array<platform::ShowProgram, 2> kPrograms{intro::kProgram, miniintro::kProgram};

// The program named `name`; null for none.
inline const platform::ShowProgram* FindProgram(std::string_view name) {
  for (const platform::ShowProgram& program : kPrograms) {
    if (name == program.name) return &program;
  }
  return nullptr;
}
