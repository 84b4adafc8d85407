#pragma once
/// A typeface for the texts of the user interface.

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

/// A font file (TrueType or OpenType; a collection gives its first face). Texts without one use
/// the default typefaces (DejaVu Sans, with WenQuanYi for Korean and Japanese). Characters a
/// font lacks come from the Korean and Japanese typeface; a file that cannot be read draws in
/// the default typefaces, with one warning.
class Font {
 public:
  /// The font in `file`, called `name` (the file's stem when empty).
  static std::shared_ptr<const Font> FromFile(std::filesystem::path file, std::string name = {});

  const std::string& Name() const { return name_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  Font(std::filesystem::path file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}

  std::filesystem::path file_;
  std::string name_;
};

using FontPtr = std::shared_ptr<const Font>;

inline FontPtr Font::FromFile(std::filesystem::path file, std::string name) {
  if (name.empty()) name = file.stem().string();
  return FontPtr(new Font(std::move(file), std::move(name)));
}

}  // namespace eng
