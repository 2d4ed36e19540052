// The page's built-in show maps, which the native build makes from the
// program list: each program's is the map its unseen run finds, and a name
// that is no program's has none.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/time_of_day.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_runner.h"
#include "programs.h"
#include "tests/platform/show_folder_test.h"
#include "web/built_in_maps.h"

namespace platform {
namespace {

using BuiltInShowMapTest = ShowFolderTest;

TEST_F(BuiltInShowMapTest, EachProgramHasTheMapItsUnseenRunFinds) {
  for (const ShowProgram& program : kPrograms) {
    SCOPED_TRACE(program.name);
    ShowRunner runner(program.show, TicksFromTimeOfDay(kReproducibleStartTime));
    const ShowMap found = MapShow(runner, nullptr);
    const auto built_in = BuiltInShowMap(program.name);
    ASSERT_TRUE(built_in.has_value());
    EXPECT_EQ(built_in->frames, found.frames);
    EXPECT_EQ(built_in->length, found.length);
    ASSERT_EQ(built_in->chapters.size(), found.chapters.size());
    for (std::size_t i = 0; i < found.chapters.size(); ++i) {
      EXPECT_EQ(built_in->chapters[i].name, found.chapters[i].name);
      EXPECT_EQ(built_in->chapters[i].frame, found.chapters[i].frame) << found.chapters[i].name;
      EXPECT_EQ(built_in->chapters[i].at, found.chapters[i].at) << found.chapters[i].name;
    }
  }
}

TEST(BuiltInShowMapNamesTest, ANameThatIsNoProgramsHasNone) {
  for (const char* name : {"", "intro2", "INTRO", "mini"})
    EXPECT_FALSE(BuiltInShowMap(name).has_value()) << name;
}

}  // namespace
}  // namespace platform
