// The language runtime's services: busy delay, heap, random numbers, console
// lines and program end.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace platform {

// Thrown to end the program from anywhere in the show; the program runner
// catches it.
struct ProgramEnd {
  int exit_code;
};

// Thrown, once a host has asked for it, to unwind the show so that the runner
// plays it again from power-on.
struct ProgramReplay {};

// Busy-waits `ms` milliseconds of virtual time. Traced.
void Delay(std::uint16_t ms);

// Heap blocks. When the heap cannot supply `size` bytes the runtime stops the
// program with its heap-overflow error (203).
std::uint8_t* GetMem(std::uint32_t size);
void FreeMem(std::uint8_t* block, std::uint32_t size);
std::uint32_t HeapBytesInUse();
void SetHeapCapacity(std::uint32_t bytes);
inline constexpr std::uint32_t kDefaultHeapCapacity = 500'000;  // free conventional memory

// The generator: seed <- seed * 134775813 + 1 (mod 2^32), seed 0 at start.
// Each call advances the seed first.
std::uint32_t NextRandomSeed();
// (seed div 65536) mod n: the form `intro` was built with.
int RandomModulo(int n);
// (seed * n) div 2^32: the form `miniintro` was built with.
int RandomScaled(int n);
void SetRandomSeed(std::uint32_t seed);

// Console output on the text screen.
void ClearScreen();
void WriteLine(std::string_view text);
void WriteLine();

[[noreturn]] void Halt(int exit_code);
// Prints "Runtime error N" on stderr and ends the program with code N.
[[noreturn]] void RuntimeError(int code);

// The runtime's own memory: the random seed and the heap's blocks.
struct Runtime {
  std::uint32_t random_seed = 0;
  std::uint32_t heap_capacity = kDefaultHeapCapacity;
  std::uint32_t heap_in_use = 0;
  std::unordered_map<std::uint8_t*, std::unique_ptr<std::uint8_t[]>> heap_blocks;
  // Off while a player plays the show unseen to learn its chapters: the run
  // that is shown says it.
  bool reports_errors = true;
};

}  // namespace platform
