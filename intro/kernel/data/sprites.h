// The four 10x10 pictures of the starfield scene, row by row from the top and
// each row from left to right. Every byte is drawn, zeros included, so each
// sprite is an opaque square.
#pragma once

#include <array>
#include <cstdint>

namespace intro {

inline constexpr int kSpriteSide = 10;
using SpriteTable = std::array<std::uint8_t, kSpriteSide * kSpriteSide>;

extern const SpriteTable DropSprite;
extern const SpriteTable RightFigureSprite;
extern const SpriteTable LeftFigureSprite;
extern const SpriteTable StarSprite;

}  // namespace intro
