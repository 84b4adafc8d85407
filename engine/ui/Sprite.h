#pragma once
/// A picture that an image shows.

#include <string>

namespace eng {

/// A sprite, by value. The engine has no texture pipeline for the user interface: a sprite is
/// drawn as its `glyphs` text filling the image's rectangle in the image's colour (the countdown
/// numbers, icons made of symbols), or, without glyphs, as the image's coloured rectangle.
struct Sprite {
  std::string name;    ///< what the sprite is called, e.g. "num_3"
  std::string glyphs;  ///< UTF-8 text that stands for the picture; may be empty

  /// True when the sprite is set.
  bool IsSet() const { return !name.empty() || !glyphs.empty(); }
  bool operator==(const Sprite&) const = default;
};

}  // namespace eng
