/*
 * Holds RGBA bytes in one packed vector and reads them back as packed values or colour counts.
 * SavePng and LoadPng let stb reverse the rows, because files start at the top and this vector at
 * the bottom; each switches stb's global flip flag on just for its call. Failures come back as
 * false or an empty optional, with the reason in *error when error is non-null.
 */
#include "engine/render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <unordered_set>

namespace eng {

Bitmap::Bitmap(int width, int height) : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

std::uint32_t Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // In an image 10 wide, pixel (2, 1) starts at byte (1 * 10 + 2) * 4 = 48.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Bitmap::Rgb(int x, int y, int* r, int* g, int* b) const {
  // Outside the image At gives 0, so the result is the same as for a black pixel. The three
  // pointers must be non-null.
  const std::uint32_t v = At(x, y);
  *r = static_cast<int>(v >> 24);
  *g = static_cast<int>((v >> 16) & 0xff);
  *b = static_cast<int>((v >> 8) & 0xff);
}

bool Bitmap::IsSingleColour() const { return DistinctColours(2) <= 1; }

int Bitmap::DistinctColours(int limit) const {
  std::unordered_set<std::uint32_t> seen;
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    // Alpha is left out: pixels that differ only in alpha count as one colour.
    seen.insert((std::uint32_t{pixels_[i]} << 16) | (std::uint32_t{pixels_[i + 1]} << 8) | pixels_[i + 2]);
    // The test follows the insert, so a limit of 0 still returns 1 for an image with pixels.
    if (static_cast<int>(seen.size()) >= limit) break;
  }
  return static_cast<int>(seen.size());
}

bool Bitmap::SavePng(const std::string& path, std::string* error) const {
  if (Empty()) {
    if (error) *error = "cannot write an empty image to " + path;
    return false;
  }
  // Rows are kept bottom-up; files start with the top row. The flag is global in stb, so it
  // is put back for anyone else writing images.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4);
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::optional<Bitmap> Bitmap::LoadPng(const std::string& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  stbi_set_flip_vertically_on_load(1);
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  stbi_set_flip_vertically_on_load(0);
  if (!data) {
    if (error) *error = "cannot read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return std::nullopt;
  }
  Bitmap image(w, h);
  // Asking stb for 4 channels makes its buffer w * h * 4 bytes whatever the file holds, which is
  // the size of pixels_.
  std::memcpy(image.pixels_.data(), data, image.pixels_.size());
  stbi_image_free(data);
  return image;
}

}  // namespace eng
