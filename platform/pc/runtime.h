// The language runtime's services: busy delay, heap, random numbers, console
// lines and program end.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/machine.h"

namespace platform {

// Busy-waits `ms` milliseconds of virtual time. Traced.
void Delay(std::uint16_t ms);

// Heap blocks. When the heap cannot supply `size` bytes the runtime stops the
// program with its heap-overflow error (203).
std::uint8_t* GetMem(std::uint32_t size);
void FreeMem(std::uint8_t* block, std::uint32_t size);
std::uint32_t HeapBytesInUse();
// Before the show's first block: the heap has `bytes` to give.
void SetHeapCapacity(std::uint32_t bytes);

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

// Ends the program with `exit_code`: the show is not resumed again, and its
// runner takes the code.
[[noreturn]] void Halt(int exit_code);
// Prints "Runtime error N" on stderr and ends the program with code N.
[[noreturn]] void RuntimeError(int code);

}  // namespace platform
