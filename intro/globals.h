// The program's global variables, as the program declared them: they live in
// the machine's data segment, zero at power-on, and are kept and put back
// with the machine.
#pragma once

#include <cstdint>

#include "platform/pc/running_pc.h"

namespace intro {

inline constexpr int kCreditsVertexCount = 20;

struct Globals {
  // The one offscreen buffer: 64000 bytes from the heap, null until
  // AllocOffscreen and after FreeOffscreen. A snapshot's copy keeps the
  // address in the running machine's heap, which is sound: that heap never
  // moves (platform/pc/heap_arena.h), and a snapshot goes back into the
  // machine it came from alone.
  std::uint8_t* offscreen_buffer;
  // The sine and cosine tables: 256 steps a turn, scaled by 128.
  std::int16_t SineTable[256];
  std::int16_t CosineTable[256];
  // The credits' per-vertex results of the frame, indexed by vertex number - 1.
  std::int16_t vertexDepth[kCreditsVertexCount];
  std::int16_t vertexScreenX[kCreditsVertexCount];
  std::int16_t vertexScreenY[kCreditsVertexCount];
  std::int16_t creditsCounter;
  std::int16_t tiltAngle, turnAngle, rollAngle;
  // The prism's tables: a turn every 128 entries, scaled by 128; entries
  // 128..255 repeat the first half, so an index of up to 254 needs no wrap.
  std::int16_t sn[256];
  std::int16_t cs[256];
};

inline Globals& globals() { return platform::ProgramGlobals<Globals>(); }

}  // namespace intro
