// A test that plays a show in a scratch folder of its own, made the current
// one, holding the shipped picture as a program's folder does. The target
// defines SHIPPED_PICTURE.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"

namespace platform {

class ShowFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::filesystem::copy_file(SHIPPED_PICTURE, "kuva1.pcx");
  }
  void TearDown() override { std::filesystem::current_path(old_dir_); }

  testing_support::ScratchFolder scratch_{"show_folder"};
  std::filesystem::path dir_, old_dir_;
};

}  // namespace platform
