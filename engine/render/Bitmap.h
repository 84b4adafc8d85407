#pragma once
/// An RGBA image in memory, rows from the bottom up as OpenGL reads them, with PNG files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

/// Eight-bit RGBA pixels; row 0 is the bottom row (game pixels count from the bottom-left).
class Bitmap {
 public:
  /// An empty image.
  Bitmap() = default;
  /// A black, opaque image of `width` x `height`.
  Bitmap(int width, int height);

  /// Width in pixels.
  int Width() const { return width_; }
  /// Height in pixels.
  int Height() const { return height_; }
  /// True when it has no pixels.
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  /// The pixel bytes, 4 per pixel, bottom row first.
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  /// The RGBA value of pixel (x, y) from the bottom-left, packed 0xRRGGBBAA; 0 outside.
  std::uint32_t At(int x, int y) const;
  /// The red, green and blue bytes of pixel (x, y).
  void Rgb(int x, int y, int* r, int* g, int* b) const;

  /// True when every pixel has the same colour (a blank picture; also true when empty).
  bool IsSingleColour() const;
  /// Number of different RGB colours, counting up to `limit`.
  int DistinctColours(int limit = 1 << 20) const;

  /// Writes a PNG (top row first, as files have it). False with `*error` set on failure.
  [[nodiscard]] bool SavePng(const std::string& path, std::string* error) const;
  /// Reads a PNG or any image stb can read; none with `*error` set on failure.
  [[nodiscard]] static std::optional<Bitmap> LoadPng(const std::string& path, std::string* error);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace eng
