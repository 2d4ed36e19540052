#include <gtest/gtest.h>

#include "platform/web/dom_player_keys.h"

namespace platform {
namespace {

TEST(DomPlayerKeysTest, ThePlayersKeysAndNoOthers) {
  const struct {
    const char* code;
    const char* key;
    std::optional<PlayerKey> player_key;
    bool shift = false;
    bool command = false;
  } cases[] = {
      {"Space", " ", PlayerKey::kPause},
      {"Period", ".", PlayerKey::kStep},
      {"ArrowRight", "ArrowRight", PlayerKey::kForward},
      {"ArrowLeft", "ArrowLeft", PlayerKey::kBack},
      {"Home", "Home", PlayerKey::kRestart},
      {"PageDown", "PageDown", PlayerKey::kNextChapter},
      {"PageUp", "PageUp", PlayerKey::kPreviousChapter},
      {"BracketLeft", "[", PlayerKey::kSlower},
      {"BracketRight", "]", PlayerKey::kFaster},
      {"F1", "F1", PlayerKey::kHelp},
      {"Slash", "?", PlayerKey::kHelp},
      // Where the layout puts them: '.' on a French keyboard's Shift+; key,
      // '[' on a German one's AltGr+8.
      {"Comma", ".", PlayerKey::kStep},
      {"Digit8", "[", PlayerKey::kSlower},
      // On a German keyboard the key where '[' is on a US one gives 'ü'.
      {"BracketLeft", "\u00fc", std::nullopt},
      {"Slash", "/", std::nullopt},
      {"Escape", "Escape", std::nullopt},
      {"KeyA", "a", PlayerKey::kLoop},
      {"KeyQ", "q", std::nullopt},
      {"ArrowUp", "ArrowUp", PlayerKey::kForwardLong},
      {"ArrowDown", "ArrowDown", PlayerKey::kBackLong},
      {"ArrowRight", "ArrowRight", PlayerKey::kForwardSecond, true},
      {"ArrowLeft", "ArrowLeft", PlayerKey::kBackSecond, true},
      // The page's own: End to the last frame, ',' a frame back, 'l' 10 s on.
      {"End", "End", std::nullopt},
      {"Backspace", "Backspace", PlayerKey::kNormalSpeed},
      {"Comma", ",", std::nullopt},
      {"KeyR", "r", PlayerKey::kReverse},
      {"KeyL", "l", std::nullopt},
      // Ctrl+R reloads the page, as the browser has it.
      {"KeyR", "r", std::nullopt, false, true},
      {"KeyA", "a", std::nullopt, false, true},
      {"Tab", "Tab", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayerKeyOfDomKey(c.code, c.key, c.shift, c.command), c.player_key) << c.code << " " << c.key;
}

}  // namespace
}  // namespace platform
