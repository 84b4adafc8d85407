#pragma once
/// Helpers that the editor's files share: the panel's texts, reading typed numbers, and the
/// current stage's lists.

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/scene/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"

namespace editor_shared {

/// The stage data, which every scene with the editor has; a wiring fault without it.
inline DataMgr& StageData(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return eng::Wired(DataMgr::Ins(), "the stage data (DataMgr)", file, line);
}

/// The stage conductor, which every scene with the editor has; a wiring fault without it.
inline GameManager& Conductor(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return eng::Wired(GameManager::Ins(), "the stage conductor (GameManager)", file, line);
}

/// The wall (the scene holder's objWall), which the editor always works on.
inline eng::Object& WallOf(const Maptools& holder, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return eng::Wired(holder.objWall.Get(), "the wall (Maptools::objWall)", file, line);
}

/// Sets the label's text, when there is a label: a panel may leave labels out (the editor's
/// tests build one of only the labels they read), and a text shown nowhere harms nothing.
inline void Show(const eng::Ref<eng::Label>& label, const std::string& text) {
  if (eng::Label* l = label.Get()) l->text = text;
}

/// The shortest text that reads back as `value` ("300", "12.5").
inline std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

inline std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

/// The field's text, blanks trimmed; empty when there is no field (a test's small panel leaves
/// fields out, and an absent field reads as an empty one).
inline std::string_view FieldText(const eng::Ref<eng::InputField>& field) {
  const eng::InputField* f = field.Get();
  return f ? Trimmed(f->Text()) : std::string_view{};
}

/// The text for the number reader: one leading '+' dropped. None when the text is empty or
/// another sign follows the '+' ("+-5"), which the reader would take for a negative number.
inline std::optional<std::string_view> NumberText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '+') return text;
  text.remove_prefix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  return text;
}

/// A decimal number that is the whole text, finite; none otherwise.
inline std::optional<double> ParseDecimal(std::string_view typed) {
  const std::optional<std::string_view> text = NumberText(typed);
  if (!text) return std::nullopt;
  const char* end = text->data() + text->size();
  double value = 0;
  const auto result = std::from_chars(text->data(), end, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

/// A whole 32-bit number that is the whole text; none otherwise.
inline std::optional<int> ParseWhole(std::string_view typed) {
  const std::optional<std::string_view> text = NumberText(typed);
  if (!text) return std::nullopt;
  const char* end = text->data() + text->size();
  int value = 0;
  const auto result = std::from_chars(text->data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

/// The number typed into `field`, or none when its text is not a number (empty included); the
/// command that reads it then stops before it changes anything, and `status` says why, so that
/// the panel does not go on showing the last change as if this one were made.
inline std::optional<double> ReadNumber(const eng::Ref<eng::InputField>& field, std::string_view what,
                                 const eng::Ref<eng::Label>& status) {
  const std::string_view text = FieldText(field);
  std::optional<double> value = ParseDecimal(text);
  if (!value) {
    eng::Log::Warning("editor: " + std::string(what) + " \"" + std::string(text) + "\" is not a number");
    Show(status, text.empty() ? "not done: type the " + std::string(what) + " first"
                              : "not done: " + std::string(what) + " \"" + std::string(text) + "\" is not a number");
  }
  return value;
}

inline Obstacle* ObstacleOf(eng::Object* object) { return object ? object->GetComponentInParent<Obstacle>() : nullptr; }

/// The records and instances of stage `s`, or null when the stage does not exist.
struct StageLists {
  std::vector<Item>* records = nullptr;
  std::vector<eng::Ref<eng::Object>>* instances = nullptr;
};

inline StageLists ListsOf(int s) {
  DataMgr& data = StageData();
  if (s < 0 || s >= static_cast<int>(data.ltStage.size())) return {};
  if (data.stageObstacles.size() < data.ltStage.size()) data.stageObstacles.resize(data.ltStage.size());
  const auto i = static_cast<std::size_t>(s);
  return {&data.ltStage[i], &data.stageObstacles[i]};
}

/// Half the lane's width: obstacles stand within [-LaneX(), LaneX()].
inline float LaneX() { return Conductor().fClampX; }

inline const char* KindName(int type) {
  static constexpr const char* kNames[] = {"SAW", "BRANCH", "HAND", "STAR", "SPECIAL STAR"};
  return type >= 0 && type < 5 ? kNames[type] : "OBSTACLE";
}

/// "12.5", "-3" for the panel.
inline std::string Short(double value) { return Number(static_cast<float>(value)); }

/// One decimal, as the panel shows positions ("-4.0", "120.0").
inline std::string OneDecimal(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 10) / 10, std::chars_format::fixed, 1);
  std::string text(buffer, result.ptr);
  return text == "-0.0" ? "0.0" : text;
}

/// "(-4.0, 120.0)".
inline std::string Pair(double x, double y) { return "(" + OneDecimal(x) + ", " + OneDecimal(y) + ")"; }

/// The kind's name in running text ("saw", "special star").
inline const char* KindWord(int type) {
  static constexpr const char* kNames[] = {"saw", "branch", "hand", "star", "special star"};
  return type >= 0 && type < 5 ? kNames[type] : "obstacle";
}

/// Characters of a note that two lines of the panel hold.
inline constexpr std::size_t kNoteChars = 130;

/// `text` cut to what two lines of the panel hold, with "..." where it was cut (at a
/// character's start); the log keeps the whole text.
inline std::string FitNote(const std::string& text) {
  if (text.size() <= kNoteChars) return text;
  std::size_t cut = kNoteChars - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

}  // namespace editor_shared
