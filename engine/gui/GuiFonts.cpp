#include "engine/gui/GuiFonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <array>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// Baked sizes in pixels. A text is drawn from the closest size above it, scaled down, so that
// large type (48-pixel prompts, countdown numbers) stays sharp.
constexpr std::array<float, 3> kSizes = {18, 36, 72};
constexpr float kBigLatinSize = 128;

// Decodes the next code point of well-formed UTF-8; malformed bytes read as one replacement.
unsigned NextCodePoint(std::string_view s, std::size_t& i) {
  const std::size_t n = Utf8SequenceLength(s, i);
  if (n == 0) {
    ++i;
    return 0xFFFD;
  }
  const auto b0 = static_cast<unsigned char>(s[i]);
  unsigned cp = n == 1 ? b0 : b0 & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

void AddRange(std::vector<bool>& set, unsigned from, unsigned to) {
  for (unsigned c = from; c <= to; ++c) set[c] = true;
}

std::vector<unsigned short> RangesOf(const std::vector<bool>& set) {
  std::vector<unsigned short> ranges;
  for (unsigned c = 1; c < set.size(); ++c) {
    if (!set[c]) continue;
    unsigned end = c;
    while (end + 1 < set.size() && set[end + 1]) ++end;
    ranges.push_back(static_cast<unsigned short>(c));
    ranges.push_back(static_cast<unsigned short>(end));
    c = end;
  }
  ranges.push_back(0);
  return ranges;
}

}  // namespace

GuiFonts::GuiFonts() : ltNeeded(0x10000, false) {
  AddRange(ltNeeded, 0x20, 0x7E);      // ASCII
  AddRange(ltNeeded, 0xA0, 0xFF);      // Latin-1
  AddRange(ltNeeded, 0x2010, 0x2027);  // dashes, quotes, bullet, ellipsis
  ltNeeded[0x20AC] = true;             // euro sign
  ltNeeded[0xFFFD] = true;             // shown for what no font has
  std::vector<bool> latin(0x10000, false);
  AddRange(latin, 0x20, 0x7E);
  ltLatinRanges = RangesOf(latin);
}

const GuiFonts::Family* GuiFonts::FamilyOf(const Font* font) const {
  if (!font) return nullptr;
  const std::string file = font->File().string();
  for (const Family& family : families_) {
    if (family.file == file) return &family;
  }
  return nullptr;
}

void GuiFonts::Require(std::string_view utf8, const Font* font) {
  if (font && !FamilyOf(font)) {
    families_.push_back({font->File().string(), {}, false, {}});
    bDirty = true;
  }
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned cp = NextCodePoint(utf8, i);
    // Outside the 16-bit range the atlas cannot hold it; a line break is no glyph.
    if (cp >= 0x10000 || cp < 0x20) continue;
    if (!ltNeeded[cp]) {
      ltNeeded[cp] = true;
      bDirty = true;
    }
  }
}

bool GuiFonts::LoadFiles() {
  if (bLoaded) return true;
  bLoaded = true;
  if (auto data = ReadTextFile(kLatinFont)) latinData = std::move(*data);
  else Log::Warning(std::string("gui: font ") + kLatinFont + " not found; using the built-in font");
  if (auto data = ReadTextFile(kCjkFont)) cjkData = std::move(*data);
  else Log::Warning(std::string("gui: font ") + kCjkFont + " not found; Korean and Japanese text will show boxes");
  return true;
}

bool GuiFonts::Build(ImFontAtlas& atlas) {
  LoadFiles();
  atlas.Clear();
  fonts_.clear();
  bigLatin_ = nullptr;
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  ltRanges = RangesOf(ltNeeded);

  // One size of a typeface from the bytes of its file (ImGui's built-in font when there are
  // none), with the CJK glyphs merged in.
  auto addFont = [&](std::string& data, float size, const unsigned short* ranges) -> ImFont* {
    ImFontConfig own;
    own.FontDataOwnedByAtlas = false;  // the bytes stay in this object, read once
    ImFont* font = nullptr;
    if (!data.empty()) {
      font = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &own, ranges);
    } else {
      own.SizePixels = size;
      font = atlas.AddFontDefault(&own);
    }
    if (font && !cjkData.empty()) {
      ImFontConfig merge;
      merge.FontDataOwnedByAtlas = false;
      merge.MergeMode = true;  // only the characters the typeface lacks come from here
      atlas.AddFontFromMemoryTTF(cjkData.data(), static_cast<int>(cjkData.size()), size, &merge, ranges);
    }
    return font;
  };
  for (float size : kSizes) {
    if (ImFont* f = addFont(latinData, size, ltRanges.data())) fonts_.push_back(f);
  }
  bigLatin_ = addFont(latinData, kBigLatinSize, ltLatinRanges.data());
  for (Family& family : families_) {
    family.fonts.clear();
    if (!family.loaded) {
      family.loaded = true;
      if (auto data = ReadTextFile(family.file)) family.data = std::move(*data);
      else Log::Warning("gui: font " + family.file + " not found; its texts use the default font");
    }
    if (family.data.empty()) continue;
    for (float size : kSizes) {
      if (ImFont* font = addFont(family.data, size, ltRanges.data())) family.fonts.push_back(font);
    }
    if (family.fonts.size() != kSizes.size()) family.fonts.clear();
  }
  if (fonts_.empty() || !atlas.Build()) {
    Log::Error("gui: building the font atlas failed");
    fonts_.clear();
    bigLatin_ = nullptr;
    for (Family& family : families_) family.fonts.clear();
    return false;
  }
  bDirty = false;
  return true;
}

ImFont* GuiFonts::Pick(float pixels, std::string_view utf8, const Font* font) const {
  if (fonts_.empty()) return nullptr;
  if (const Family* family = FamilyOf(font); family && !family->fonts.empty()) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
      if (pixels <= kSizes[i]) return family->fonts[i];
    }
    return family->fonts.back();
  }
  if (pixels > kSizes.back() && bigLatin_) {
    bool latinOnly = true;
    for (unsigned char c : utf8) latinOnly = latinOnly && c >= 0x20 && c < 0x7F;
    if (latinOnly) return bigLatin_;
  }
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (pixels <= kSizes[i]) return fonts_[i];
  }
  return fonts_.back();
}

}  // namespace eng
