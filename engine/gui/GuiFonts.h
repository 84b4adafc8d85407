#pragma once
/// The font atlas of the GUI: which characters it must hold, building it, and picking the baked
/// size for a text. Internal to the GUI system: only code that uses ImGui includes this header.

#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace eng {

class Font;

/// Font files and the set of characters (Basic Multilingual Plane) the atlas holds.
class GuiFonts {
 public:
  /// Where the fonts are looked for.
  static constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  /// Needs Latin-1 and a few symbols; nothing is built yet.
  GuiFonts();

  /// Marks the characters of `utf8` as needed, in the typeface `font` (the default ones when
  /// null); characters or a typeface the atlas lacks make `NeedsRebuild` true.
  void Require(std::string_view utf8, const Font* font = nullptr);
  /// True when a needed character is not in the atlas (or it was never built).
  bool NeedsRebuild() const { return bDirty; }
  /// Builds `atlas` with every needed character at every size. Reads the font files on the
  /// first call; a missing Latin font falls back to ImGui's built-in one, a missing CJK font
  /// leaves those characters out (each logged once as a warning). False when building failed.
  [[nodiscard]] bool Build(ImFontAtlas& atlas);

  /// The font baked closest above `pixels` (else the largest) that holds the text, in the
  /// typeface `font` once the atlas has it (the default ones until then, or when its file could
  /// not be read): the Latin-only 128-pixel default font is picked only for texts without other
  /// characters.
  ImFont* Pick(float pixels, std::string_view utf8, const Font* font = nullptr) const;
  /// The font of the immediate-mode panels.
  ImFont* Default() const { return fonts_.empty() ? nullptr : fonts_.front(); }

 private:
  // A typeface that a text asked for, by file.
  struct Family {
    std::string file;
    std::string data;  // empty when the file could not be read
    bool loaded = false;
    std::vector<ImFont*> fonts;  // one per size in kSizes, once built
  };
  const Family* FamilyOf(const Font* font) const;

  bool LoadFiles();
  std::vector<bool> ltNeeded;   // by code point, 0 to 0xFFFF
  std::vector<unsigned short> ltRanges;  // ImGui glyph ranges of the last build; must outlive it
  std::vector<unsigned short> ltLatinRanges;
  std::string latinData, cjkData;
  bool bLoaded = false;
  bool bDirty = true;
  std::vector<ImFont*> fonts_;  // one per size in kSizes
  ImFont* bigLatin_ = nullptr;
  std::vector<Family> families_;  // in the order first asked for
};

}  // namespace eng
