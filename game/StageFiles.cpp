#include "game/StageFiles.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"

namespace {

using nlohmann::json;

constexpr double kDefaultSawWidth = 10;
// A balance percentage as a gauge fraction, the way the balance has always been read: the
// integer as a float times the float constant 0.01f. Stored balances were tuned against these
// values, which can sit one step below p / 100 (10 gives 0.099999994f).
float PercentToFraction(std::int32_t percent) { return static_cast<float>(percent) * 0.01f; }

// Logs `message` as the one error line of a failed read and hands it to the caller.
bool Fail(std::string message, std::string* error) {
  eng::Log::Error(message);
  if (error) *error = std::move(message);
  return false;
}

// A value for an error message, cut short: a bad record may be megabytes long.
std::string Shown(const json& value) {
  constexpr std::size_t kShown = 80;
  std::string text = value.dump();
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

// The error of a file nested past the limit.
bool FailDepth(const std::string& file, std::string* error) {
  return Fail(file + ": arrays or objects nested more than " + std::to_string(StageFiles::kMaxDepth) + " levels deep",
              error);
}

// The checks every file gets before it is parsed: its size and (unless `checkDepth` is false,
// for a reader that measures the nesting in a walk of its own) its nesting.
bool CheckShape(std::string_view text, const std::string& file, std::string* error, bool checkDepth = true) {
  if (text.size() > StageFiles::kMaxFileBytes) {
    return Fail(file + ": " + std::to_string(text.size()) + " bytes, more than the limit of " +
                    std::to_string(StageFiles::kMaxFileBytes) + " bytes",
                error);
  }
  // Invisible in most text editors, which add it on their own: the parser's error alone would
  // only show its bytes.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Fail(file + ": begins with a byte-order mark; save it as UTF-8 without one", error);
  }
  if (checkDepth && !eng::JsonDepthWithin(text, StageFiles::kMaxDepth)) return FailDepth(file, error);
  return true;
}

constexpr const char* kObstacleFile = "Obstacle file (ItemData.json)";
constexpr const char* kWallFile = "Wall-height file (levelinfo.json)";
constexpr const char* kBalanceFile = "Balance file (Control.json)";

// Reads the first complete JSON value of `text` and ignores whatever follows it. The obstacle
// reader depends on this: the last stage piece keeps its closing "]]" when its number is even.
// `rest` gets the text after the value (the parser leaves the stream right behind it).
std::optional<json> ParseFirstValue(const std::string& text, std::string& why, std::string_view* rest = nullptr) {
  std::istringstream in(text);
  json value;
  try {
    in >> value;
  } catch (const json::exception& e) {
    why = e.what();
    return std::nullopt;
  }
  if (rest) {
    // -1 once the parser has read to the end of the text.
    const std::streamoff at = in.tellg();
    *rest = at < 0 ? std::string_view{} : std::string_view(text).substr(static_cast<std::size_t>(at));
  }
  return value;
}

// Notes text that the reader leaves unread after a value, other than blanks and closing
// brackets: records behind a stray bracket, or the stages of a file with blanks or line breaks
// between them. The game plays without them, and a save would drop them from the file.
void NoteUnread(std::string_view rest, const std::string& where, const char* what, std::string* unread) {
  if (!unread || !unread->empty()) return;
  const std::size_t first = rest.find_first_not_of(" \t\r\n]");
  if (first == std::string_view::npos) return;
  constexpr std::size_t kShown = 24;
  std::string shown;
  for (const char c : rest.substr(first, kShown)) {
    shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : std::string(1, c);
  }
  if (rest.size() - first > kShown) shown += "...";
  *unread = where + ": '" + shown + "' after " + what + " is not read (a stray bracket, or blanks between stages?)";
}

// Reads the value `it` of `key`, which must be a JSON integer that fits 32 bits.
bool ReadIntAt(json::const_iterator it, const char* key, std::int32_t& out, std::string& why) {
  bool fits = false;
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    fits = v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  } else if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  }
  if (!fits) {
    why = std::string("\"") + key + "\" must be a 32-bit integer, not " + Shown(*it);
    return false;
  }
  out = it->get<std::int32_t>();
  return true;
}

// Reads the value `it` of `key`, which must be a JSON real (an integer such as 3 is refused).
bool ReadRealAt(json::const_iterator it, const char* key, double& out, std::string& why) {
  if (!it->is_number_float()) {
    why = std::string("\"") + key + "\" must be a real, not " + Shown(*it);
    return false;
  }
  out = it->get<double>();
  // The scene places and sizes obstacles in single precision: a value past a float's range
  // would stand at infinity there, and one such obstacle keeps the whole stage from ending.
  if (std::fabs(out) > std::numeric_limits<float>::max()) {
    why = std::string("\"") + key + "\" " + Shown(*it) + " is out of the range of a float";
    return false;
  }
  return true;
}

bool Missing(const char* key, std::string& why) {
  why = std::string("\"") + key + "\" is missing";
  return false;
}

// Reads `key` of `record`, which must be a JSON integer that fits 32 bits.
bool ReadInt(const json& record, const char* key, std::int32_t& out, std::string& why) {
  const auto it = record.find(key);
  return it == record.end() ? Missing(key, why) : ReadIntAt(it, key, out, why);
}

// Reads `key` of `record`, which must be a JSON real.
bool ReadReal(const json& record, const char* key, double& out, std::string& why) {
  const auto it = record.find(key);
  return it == record.end() ? Missing(key, why) : ReadRealAt(it, key, out, why);
}

// Reads an optional integer key of an object: absent gives `fallback`, present must be valid.
// One lookup answers both.
bool ReadOptionalInt(const json& record, const char* key, std::int32_t fallback, std::int32_t& out, std::string& why) {
  const auto it = record.find(key);
  if (it == record.end()) {
    out = fallback;
    return true;
  }
  return ReadIntAt(it, key, out, why);
}

bool ReadOptionalReal(const json& record, const char* key, double fallback, double& out, std::string& why) {
  const auto it = record.find(key);
  if (it == record.end()) {
    out = fallback;
    return true;
  }
  return ReadRealAt(it, key, out, why);
}

std::optional<Item> ReadItem(const json& record, std::string& why) {
  if (!record.is_object()) {
    why = "not an object: " + Shown(record);
    return std::nullopt;
  }
  std::int32_t type = 0, count = 0, reverse = 0;
  double x = 0, y = 0, width = 0;
  // Each record is judged by its own keys: a key absent here takes its default even when
  // other records of the file carry it.
  if (!ReadInt(record, "iObstacleType", type, why) || !ReadReal(record, "posX", x, why) ||
      !ReadReal(record, "posY", y, why) || !ReadOptionalInt(record, "iObstacleCount", 0, count, why) ||
      !ReadOptionalReal(record, "fSawWidth", kDefaultSawWidth, width, why) ||
      !ReadOptionalInt(record, "iReverse", 0, reverse, why)) {
    return std::nullopt;
  }
  return Item(type, x, y, count, width, reverse);
}

// The text of a real: the shortest that reads back to the same double, always with a "." or
// an exponent so that it reads back as a real, with "." as the decimal point in every locale.
std::string RealText(double value) {
  std::string text = json(value).dump();
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

// The readers take only finite reals within a float's range (the scene keeps them as floats):
// anything else would make a file that does not read back.
bool CheckFinite(double value, const std::string& where, std::string* error) {
  if (!std::isfinite(value)) return Fail(where + " is not a finite number and cannot be written", error);
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    return Fail(where + " is out of the range of a float and cannot be written", error);
  }
  return true;
}

// The limits the readers hold a file to: a file past one would not load again.
bool CheckWrittenSize(std::size_t stages, std::size_t bytes, const char* file, std::string* error) {
  if (stages > StageFiles::kMaxStages) {
    return Fail(std::string(file) + ": " + std::to_string(stages) + " stages, more than the limit of " +
                    std::to_string(StageFiles::kMaxStages) + ", cannot be written",
                error);
  }
  if (bytes > StageFiles::kMaxFileBytes) {
    return Fail(std::string(file) + ": " + std::to_string(bytes) + " bytes, more than the limit of " +
                    std::to_string(StageFiles::kMaxFileBytes) + ", cannot be written",
                error);
  }
  return true;
}

}  // namespace

bool StageFiles::JsonDataContainsKey(const nlohmann::json* data, std::string_view key) {
  return data != nullptr && data->is_object() && data->contains(key);
}

namespace {

// The obstacle file cut into its stages, each made whole for the parse: its piece of the file
// with the brackets of its kind removed, inside one pair of brackets, all in one buffer.
struct StagePieces {
  std::string buffer;
  std::vector<std::pair<std::size_t, std::size_t>> ltPieces;  // offset and size in the buffer
};

bool IsJsonSpecial(char c) { return c == '"' || c == '\\' || c == '[' || c == ']' || c == '{' || c == '}'; }

// Walks the obstacle file once and cuts it as the reader always has: the exact text "],[" is a
// border wherever it stands (empty pieces are kept); an even piece loses every '[' (the opening
// brackets of the file or of its stage), an odd one every ']' (the closing bracket of its
// stage). The same walk measures the file's nesting as eng::JsonDepthWithin does, and gives
// false when it goes past the limit (nothing is cut then). Only the bytes that matter to
// either are visited: quotes, backslashes and brackets, found sixteen at a time.
bool CutStages(std::string_view text, StagePieces& out) {
  const char* data = text.data();
  const std::size_t n = text.size();
  out.buffer.clear();
  out.buffer.reserve(n + 64);
  out.ltPieces.clear();
  int depth = 0;
  bool inString = false;
  std::size_t escaped = std::string_view::npos;  // the byte after a backslash in a string
  std::size_t start = 0;                        // of the current piece
  std::size_t copied = 0;                       // the piece is in the buffer up to here
  std::size_t pieceOffset = 0;
  char strip = '[';
  const auto beginPiece = [&] {
    pieceOffset = out.buffer.size();
    out.buffer += '[';
  };
  const auto endPiece = [&](std::size_t at) {
    out.buffer.append(data + copied, at - copied);
    out.buffer += ']';
    out.ltPieces.emplace_back(pieceOffset, out.buffer.size() - pieceOffset);
  };
  beginPiece();
  const auto visit = [&](std::size_t p) {
    const char c = data[p];
    if (p == escaped) {
      // cannot end the string nor count
    } else if (inString) {
      if (c == '\\') escaped = p + 1;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > StageFiles::kMaxDepth) return false;
    } else if (c == ']' || c == '}') {
      // A stray closer (invalid JSON) is the parser's to report; it must not hide later depth.
      if (depth > 0) --depth;
    }
    if (p < start) return true;  // a border's own bytes
    if (c == ']' && p + 2 < n && data[p + 1] == ',' && data[p + 2] == '[') {
      endPiece(p);
      start = copied = p + 3;
      strip = out.ltPieces.size() % 2 == 0 ? '[' : ']';
      beginPiece();
    } else if (c == strip) {
      out.buffer.append(data + copied, p - copied);
      copied = p + 1;
    }
    return true;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i openSquare = _mm_set1_epi8('[');
  const __m128i closeSquare = _mm_set1_epi8(']');
  const __m128i openCurly = _mm_set1_epi8('{');
  const __m128i closeCurly = _mm_set1_epi8('}');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, openSquare), _mm_cmpeq_epi8(v, closeSquare))),
        _mm_or_si128(_mm_cmpeq_epi8(v, openCurly), _mm_cmpeq_epi8(v, closeCurly)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      if (!visit(i + static_cast<std::size_t>(std::countr_zero(mask)))) return false;
    }
  }
#endif
  for (; i < n; ++i) {
    if (IsJsonSpecial(data[i]) && !visit(i)) return false;
  }
  endPiece(n);
  return true;
}

}  // namespace

bool StageFiles::ReadObstacles(std::string_view text, std::vector<std::vector<Item>>& ltStage, std::string* error,
                               std::string* unread) {
  // The file is compact, so the borders between stages are found by the exact text "],[";
  // empty pieces are kept (an empty stage between two others is one). A file with blanks
  // between its stages therefore reads as one stage, and "[]" as one empty stage.
  if (!CheckShape(text, kObstacleFile, error, /*checkDepth=*/false)) return false;
  StagePieces pieces;
  if (!CutStages(text, pieces)) return FailDepth(kObstacleFile, error);
  for (std::size_t i = 0; i < pieces.ltPieces.size(); ++i) {
    if (i == kMaxStages) {
      return Fail(std::string(kObstacleFile) + ": more than the limit of " + std::to_string(kMaxStages) + " stages",
                  error);
    }
    // The stage list grows before the piece is parsed, so the caller's instance lists can
    // follow it one to one even when this piece fails.
    ltStage.emplace_back();
    std::vector<Item>& records = ltStage.back();

    // The last piece keeps "]]" when it is even, which only a parse of its first value reads
    // past: a piece that does not parse whole goes through that parse, which also gives the
    // error of a piece that is not valid JSON.
    const char* value = pieces.buffer.data() + pieces.ltPieces[i].first;
    const std::size_t valueSize = pieces.ltPieces[i].second;
    std::optional<json> stage = json::parse(value, value + valueSize, nullptr, /*allow_exceptions=*/false);
    const std::string where = std::string(kObstacleFile) + ", stage " + std::to_string(i);
    std::string why;
    if (stage->is_discarded()) {
      std::string_view rest;
      const std::string whole(value, valueSize);
      stage = ParseFirstValue(whole, why, &rest);
      if (!stage) return Fail(where + ": not valid JSON: " + why, error);
      NoteUnread(rest, where, "the stage's records", unread);
    }
    if (stage->size() > kMaxRecordsPerStage) {
      return Fail(where + ": " + std::to_string(stage->size()) + " records, more than the limit of " +
                      std::to_string(kMaxRecordsPerStage),
                  error);
    }
    records.reserve(stage->size());
    for (std::size_t k = 0; k < stage->size(); ++k) {
      std::optional<Item> item = ReadItem((*stage)[k], why);
      if (!item) return Fail(where + ", record " + std::to_string(k) + ": " + why, error);
      records.push_back(*item);
    }
  }
  return true;
}

bool StageFiles::ReadWallHeights(std::string_view text, std::vector<Item2>& ltStage2, std::string* error,
                                 std::string* unread) {
  if (!CheckShape(text, kWallFile, error)) return false;
  std::string why;
  const std::string whole(text);
  std::string_view rest;
  const std::optional<json> walls = ParseFirstValue(whole, why, &rest);
  const std::string file = kWallFile;
  if (!walls) return Fail(file + ": not valid JSON: " + why, error);
  NoteUnread(rest, file, "the wall records", unread);
  if (!walls->is_array()) return Fail(file + ": not a JSON array", error);
  if (walls->size() > kMaxStages) {
    return Fail(file + ": " + std::to_string(walls->size()) + " stages, more than the limit of " +
                    std::to_string(kMaxStages),
                error);
  }
  for (std::size_t i = 0; i < walls->size(); ++i) {
    const json& record = (*walls)[i];
    const std::string where = file + ", stage " + std::to_string(i);
    if (!JsonDataContainsKey(&record, "ltWallHeight")) return Fail(where + ": \"ltWallHeight\" is missing", error);
    const json& value = record["ltWallHeight"];
    // An integer height (300) is as good as a real one (300.0).
    if (!value.is_number()) return Fail(where + ": \"ltWallHeight\" must be a number, not " + Shown(value), error);

    // The height goes through its text to a single-precision float, as the wall's scale is.
    const std::string valueText = value.dump();
    eng::Log::Info("ltWallHeight aaaaaaaaaaaaaaaaaaaa==" + valueText);  // tests match this line
    float height = 0;
    const auto [end, ec] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), height);
    if (ec != std::errc() || end != valueText.data() + valueText.size()) {
      return Fail(where + ": \"ltWallHeight\" " + valueText + " is out of the range of a float", error);
    }
    ltStage2.emplace_back(static_cast<std::int32_t>(i), height);
  }
  return true;
}

bool StageFiles::ReadBalance(std::string_view text, Balance& balance, std::string* error) {
  if (!CheckShape(text, kBalanceFile, error)) return false;
  eng::Log::Info("jsonString2==" + std::string(text));  // tests match this line
  std::string why;
  const std::optional<json> entries = ParseFirstValue(std::string(text), why);
  const std::string file = kBalanceFile;
  if (!entries) return Fail(file + ": not valid JSON: " + why, error);
  if (!entries->is_array() || entries->empty() || !(*entries)[0].is_object()) {
    return Fail(file + ": the first element must be an object", error);
  }
  const json& entry = (*entries)[0];
  std::array<std::int32_t, 9> v{};
  static constexpr const char* kKeys[9] = {"iGetStar",   "iGetSpecialStar", "iBranchDamage",
                                           "iSawDamage", "iMonsterHandDamage", "iAxePower0",
                                           "iAxePower1", "iAxePower2",      "iAxePower3"};
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (!ReadInt(entry, kKeys[k], v[k], why)) return Fail(file + ": " + why, error);
  }
  Balance read;
  read.fGetStarAxeMount = PercentToFraction(v[0]);
  read.fGetSpecialStarAxeMount = PercentToFraction(v[1]);
  read.fBranchDamage = PercentToFraction(v[2]);
  read.fSawDamage = PercentToFraction(v[3]);
  read.fMonsterHandDamage = PercentToFraction(v[4]);
  read.iAxeAttackPower = {v[5], v[6], v[7], v[8]};
  if (entry.contains("iCycleStage")) {
    if (!ReadInt(entry, "iCycleStage", read.iCycleStage, why)) return Fail(file + ": " + why, error);
    if (read.iCycleStage < 1 || read.iCycleStage > static_cast<std::int32_t>(kMaxStages)) {
      return Fail(file + ": \"iCycleStage\" must be from 1 to " + std::to_string(kMaxStages) + ", not " +
                      std::to_string(read.iCycleStage),
                  error);
    }
  }
  balance = read;
  eng::Log::Info("iAxeAttackPower==" + std::to_string(balance.iAxeAttackPower[3]));  // tests match this line
  return true;
}

std::optional<std::string> StageFiles::WriteObstacles(const std::vector<std::vector<Item>>& ltStage,
                                                      std::string* error) {
  if (!CheckWrittenSize(ltStage.size(), 0, kObstacleFile, error)) return std::nullopt;
  std::string out = "[";
  for (std::size_t s = 0; s < ltStage.size(); ++s) {
    if (ltStage[s].size() > kMaxRecordsPerStage) {
      (void)Fail("Stage " + std::to_string(s) + ": " + std::to_string(ltStage[s].size()) +
                     " records, more than the limit of " + std::to_string(kMaxRecordsPerStage) + ", cannot be written",
                 error);
      return std::nullopt;
    }
    if (s > 0) out += ',';
    out += '[';
    for (std::size_t k = 0; k < ltStage[s].size(); ++k) {
      const Item& item = ltStage[s][k];
      const std::string where = "Stage " + std::to_string(s) + ", record " + std::to_string(k);
      if (!CheckFinite(item.posX, where + " posX", error) || !CheckFinite(item.posY, where + " posY", error) ||
          !CheckFinite(item.fSawWidth, where + " fSawWidth", error)) {
        return std::nullopt;
      }
      if (k > 0) out += ',';
      out += "{\"iObstacleType\":" + std::to_string(item.iObstacleType);
      out += ",\"iObstacleCount\":" + std::to_string(item.iObstacleCount);
      out += ",\"iReverse\":" + std::to_string(item.iReverse);
      out += ",\"posX\":" + RealText(item.posX);
      out += ",\"posY\":" + RealText(item.posY);
      out += ",\"fSawWidth\":" + RealText(item.fSawWidth);
      out += '}';
    }
    out += ']';
  }
  out += ']';
  if (!CheckWrittenSize(0, out.size(), kObstacleFile, error)) return std::nullopt;
  return out;
}

std::optional<std::string> StageFiles::WriteWallHeights(const std::vector<Item2>& ltStage2, std::string* error) {
  if (!CheckWrittenSize(ltStage2.size(), 0, kWallFile, error)) return std::nullopt;
  std::string out = "[";
  for (std::size_t i = 0; i < ltStage2.size(); ++i) {
    const Item2& wall = ltStage2[i];
    if (!CheckFinite(wall.ltWallHeight, "Stage " + std::to_string(i) + " ltWallHeight", error)) return std::nullopt;
    if (i > 0) out += ',';
    out += "{\"wave_no\":" + std::to_string(wall.wave_no) + ",\"ltWallHeight\":" + RealText(wall.ltWallHeight) + '}';
  }
  out += ']';
  if (!CheckWrittenSize(0, out.size(), kWallFile, error)) return std::nullopt;
  return out;
}
