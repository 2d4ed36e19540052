/*
 * Checks that Quoted puts a value in quotes, replaces control characters with ? and cuts the
 * middle from a long one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host_support/message_text.h"

namespace platform {
namespace {

TEST(QuotedTest, KeepsAMessageOnOneReadableLine) {
  // 210 characters, of which the first 38 and last 38 remain.
  const std::string long_path = "/" + std::string(200, 'a') + "/name.mkv";
  const struct {
    std::string value, shown;
  } cases[] = {
      {"show.mkv", "'show.mkv'"},
      {"", "''"},
      {"--rec\nord", "'--rec?ord'"},
      {"\x1b[2J", "'?[2J'"},
      {long_path, "'/" + std::string(37, 'a') + "..." + std::string(29, 'a') + "/name.mkv'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.value), c.shown);
}

}  // namespace
}  // namespace platform
