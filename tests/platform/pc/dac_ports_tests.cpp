// Runs of DAC writes in one step against the port writes one at a time, from
// moments around the beam's deadlines.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/pc/costs.h"
#include "platform/pc/dac_ports.h"
#include "platform/pc/ports.h"
#include "tests/platform/pc/observed_stores.h"

namespace platform {
namespace {

struct DacRun {
  std::uint8_t index;
  std::vector<std::uint8_t> components;
};

std::ostream& operator<<(std::ostream& out, const DacRun& r) {
  return out << "index " << int{r.index} << " components " << r.components.size();
}

// Bytes above 63 among them, whose top bits the DAC drops.
std::vector<std::uint8_t> Ramp(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
  return bytes;
}

const DacRun kDacRuns[] = {
    {9, {}},                       // the index alone
    {0, {63, 0, 0}},               // one whole colour
    {200, {72}},                   // red held, waiting for blue
    {200, {1, 64}},                // red and green held
    {255, {1, 2, 3, 4, 5, 6}},     // past 255 to 0, its blue the last write
    {254, {1, 2, 3, 4, 5, 6, 7}},  // and a red held after it
    {0, Ramp(768)},                // the whole palette
    {17, Ramp(770)},               // round the palette and on
};

// The port writes the run stands for, as a palette loop makes them.
void WriteOneByOne(const DacRun& run) {
  OutPort(kDacWriteIndexPort, run.index);
  for (const std::uint8_t component : run.components) OutPort(kDacDataPort, component);
}

TEST(DacPortsTest, ARunOfDacWritesIsThePortWritesOneByOne) {
  for (const DacRun& run : kDacRuns) {
    for (const Nanoseconds start : StartsAroundDeadlines(kPortAccessNs)) {
      SCOPED_TRACE(::testing::Message() << run << " start " << start);
      const ObservedStores expected = ObserveStores(start, [&] { WriteOneByOne(run); });
      const ObservedStores actual = ObserveStores(start, [&] { OutDacRun(run.index, run.components); });
      ExpectSameStores(actual, expected);
    }
  }
}

}  // namespace
}  // namespace platform
