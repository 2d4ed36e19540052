/*
 * Checks how HostPath turns a bare file name into a path on the host. It works from the machine's
 * DOS file state: a current folder set there goes in front of the name, and PowerOn clears it
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/pc/dos_files.h"
#include "platform/pc/running_pc.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOn(0);
    folder_ = scratch_.path();
  }
  void TearDown() override { PowerOn(0); }
  testing_support::ScratchFolder scratch_{"dos_files_test"};
  std::string folder_;
};

TEST_F(DosFilesTest, BareNamesOpenInTheCurrentFolder) {
  EXPECT_EQ(HostPath("kuva1.pcx"), "kuva1.pcx") << "the process's own folder";
  machine().dos_files.current_folder = folder_;
  EXPECT_EQ(HostPath("kuva1.pcx"), folder_ + "/kuva1.pcx");
  PowerOn(0);
  EXPECT_EQ(HostPath("kuva1.pcx"), "kuva1.pcx") << "after power-on";
}

TEST_F(DosFilesTest, TheStandInServesOnlyItsNameAndOnlyWhenTheFolderLacksIt) {
  machine().dos_files = {folder_, "kuva1.pcx", "/installed/kuva1.pcx"};
  EXPECT_EQ(HostPath("kuva1.pcx"), "/installed/kuva1.pcx");
  EXPECT_EQ(HostPath("other.pcx"), folder_ + "/other.pcx");
  std::ofstream(folder_ + "/kuva1.pcx") << "a picture of the user's own";
  EXPECT_EQ(HostPath("kuva1.pcx"), folder_ + "/kuva1.pcx");
}

}  // namespace
}  // namespace platform
