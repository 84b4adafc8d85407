/*
 * Turns script text into events, taps and frame-time changes stored by frame, and plays them back
 * one frame at a time. Load reads a file and hands its text to Parse, which cuts it into lines for
 * a Parser; the Parser checks each line against a table of event kinds and files the result under
 * its frame. The first bad line ends the parse with a message and no script. After a successful
 * parse the maps move into the InputScript, where EventsAt, FrameTime and Feed only look them up.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "engine/core/FileUtil.h"

namespace eng {
namespace {

// '\n' is missing on purpose of the callers: Parse cuts lines at it and TextAsRead replaces it
// before trimming. '\r' counts as a space, so lines ending in "\r\n" read the same as those ending
// in "\n".
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

// A '#' at the start of a word opens a comment; one inside a word ("a#b") is text.
std::string_view StripComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Testing i == 0 first keeps line[i - 1] within the line. For example "5 ui a#b #note" becomes
    // "5 ui a#b": the first '#' follows a letter, the second a space.
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return TrimRight(line.substr(0, i));
  }
  return TrimRight(line);
}

// Takes the next word off the front of `rest` and returns it as a view into the same text, without
// a copy. An empty result means only spaces were left. The space after the word stays in `rest`,
// so a caller that wants the remainder must trim it, as ParseText does.
std::string_view NextToken(std::string_view& rest) {
  rest = TrimLeft(rest);
  std::size_t n = 0;
  while (n < rest.size() && !IsSpace(rest[n])) ++n;
  std::string_view token = rest.substr(0, n);
  rest.remove_prefix(n);
  return token;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// A limit as the message shows it: the shortest text that reads back.
std::string LimitText(double value) {
  char buffer[32];
  // Fixed notation writes 0.0001 as "0.0001" rather than with an exponent. A value whose digits
  // overflow the buffer falls back to std::to_string, which gives six decimals.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

template <class T>
bool ParseWhole(std::string_view token, T& out) {
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, out);
  // The whole token must be used up, so "12x" fails although from_chars reads 12 from it.
  // from_chars also refuses a leading '+', a minus sign for an unsigned type, and a value outside
  // the range of T.
  return ec == std::errc() && ptr == end;
}

// Finite numbers only: a position or time of "nan" or "inf" cannot be replayed sensibly.
template <class T>
bool ParseReal(std::string_view token, T& out) {
  // The token is parsed straight into T, so the shortest text of a float gives back the same float
  // with no detour through double.
  return !token.empty() && ParseWhole(token, out) && std::isfinite(out);
}

// One row of the event table. It drives both the argument count check and the wording of the
// messages.
struct EventSyntax {
  std::string_view name;
  std::string_view usage;     // the arguments, for messages
  // The names by position; Missing and Real index this list to say which argument is at fault.
  std::vector<std::string_view> params;
  std::size_t required;       // how many of `params` must be given
};

const std::vector<EventSyntax>& Syntaxes() {
  // Built once and never changed, so the pointers FindSyntax returns stay valid. "text" lists only
  // FIELD because its value is never split into words. "ui" is the one kind with more params than
  // required.
  static const std::vector<EventSyntax> kSyntaxes = {
      {"press", "X Y", {"X", "Y"}, 2},
      {"move", "X Y", {"X", "Y"}, 2},
      {"release", "X Y", {"X", "Y"}, 2},
      {"key", "NAME", {"NAME"}, 1},
      {"keydown", "NAME", {"NAME"}, 1},
      {"keyup", "NAME", {"NAME"}, 1},
      {"scroll", "DY", {"DY"}, 1},
      {"touch", "FINGER began|moved|ended X Y", {"FINGER", "phase", "X", "Y"}, 4},
      {"ui", "HANDLER [ARG]", {"HANDLER", "ARG"}, 1},
      {"text", "FIELD VALUE...", {"FIELD"}, 1},
      {"dt", "SECONDS", {"SECONDS"}, 1},
  };
  return kSyntaxes;
}

const EventSyntax* FindSyntax(std::string_view name) {
  for (const EventSyntax& s : Syntaxes()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Collects the entries of one script, line by line. Lines must come in file order, since the frame
// and seed checks compare with what earlier lines left here. After a false return the members may
// be partly filled, and Parse drops them.
class Parser {
 public:
  explicit Parser(std::string* errorOut) : error(errorOut) {}

  std::map<int, std::vector<InputEvent>> events;
  // A `key` line is stored twice: here for its release, and in `events` for its press.
  std::map<int, std::vector<std::string>> taps;
  std::map<int, double> dts;
  bool hasSeed = false;
  std::uint32_t seed = 0;
  // Starts at 0, so it cannot tell "nothing yet" from "frame 0"; Parse looks at the maps for that.
  int lastFrame = 0;

  /// Parses one line into the members above; false (with the error set) when it is malformed.
  bool ParseLine(std::string_view raw, int lineNo) {
    iLine = lineNo;
    std::string_view rest = StripComment(raw);
    std::string_view first = NextToken(rest);
    if (first.empty()) return true;
    // Tested before the frame number, which would refuse the word. A seed line has no frame, so it
    // may stand anywhere and leaves lastFrame alone.
    if (first == "seed") return ParseSeedLine(rest);
    int frame = 0;
    if (!ParseFrame(first, frame)) return false;
    return ParseEventLine(frame, rest);
  }

 private:
  // "seed S": at most once in a script.
  bool ParseSeedLine(std::string_view rest) {
    std::string_view value = NextToken(rest);
    if (value.empty()) return Fail("missing S for 'seed' (seed S)");
    if (std::string_view extra = NextToken(rest); !extra.empty())
      return Fail("extra argument " + Quoted(extra) + " for 'seed' (seed S)");
    if (hasSeed) return Fail("seed given twice (first on line " + std::to_string(iSeedLine) + ")");
    // Parsed as unsigned 32-bit: "4294967295" is accepted, while "4294967296" and "-1" fail.
    if (!ParseWhole(value, seed)) return Fail("bad seed " + Quoted(value) + " (expected an unsigned 32-bit integer)");
    hasSeed = true;
    iSeedLine = iLine;
    return true;
  }

  // The FRAME that starts an event line: within the limit, and not before the previous line's.
  bool ParseFrame(std::string_view token, int& frame) {
    long long wide = 0;
    if (!ParseWhole(token, wide)) {
      // Digits past the range of a 64-bit number are a frame number all the same.
      const bool digits = token.find_first_not_of("0123456789") == std::string_view::npos;
      if (!digits) return Fail("expected a frame number or 'seed', got " + Quoted(token));
      // Any value above the limit will do here: it leads to the "past the limit" message below,
      // which quotes the token itself. So 20 nines are reported as too large, not as something
      // other than a number.
      wide = InputScript::kMaxFrame + 1LL;
    }
    if (wide < 0) return Fail("frame number must not be negative, got " + Quoted(token));
    if (wide > InputScript::kMaxFrame) {
      return Fail("frame number " + std::string(token) + " is past the limit of " +
                  std::to_string(InputScript::kMaxFrame) + " (over four and a half hours at 60 frames a second)");
    }
    // The cast cannot lose anything, as wide is now between 0 and kMaxFrame.
    frame = static_cast<int>(wide);
    // Equal frames pass, so a frame can have several lines. lastFrame moves on only once an entry
    // has been stored.
    if (frame < lastFrame)
      return Fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame) +
                  " (frames must not decrease)");
    return true;
  }

  // "FRAME KIND ARGS...": the kind names the syntax, and its parser reads the arguments.
  bool ParseEventLine(int frame, std::string_view rest) {
    std::string_view kind = NextToken(rest);
    if (kind.empty()) return Fail("missing event after frame " + std::to_string(frame));
    if (kind == "seed") return Fail("'seed' is a line of its own (seed S), not an event of a frame");
    const EventSyntax* syntax = FindSyntax(kind);
    if (!syntax) return Fail("unknown event " + Quoted(kind));
    // Must branch off before the split below, which would lose the spacing inside the value and
    // refuse every word after FIELD as an extra argument.
    if (kind == "text") return ParseText(frame, *syntax, rest);

    // Too many arguments is reported before too few, and both before any value is read.
    std::vector<std::string_view> args;
    for (std::string_view t = NextToken(rest); !t.empty(); t = NextToken(rest)) {
      if (args.size() == syntax->params.size())
        return Fail("extra argument " + Quoted(t) + " for " + Quoted(kind) + " (FRAME " + std::string(kind) + " " +
                    std::string(syntax->usage) + ")");
      args.push_back(t);
    }
    // The count so far is also the index of the first absent argument: "5 press 10" has one, so
    // the message names params[1], "Y". Past this check the parsers below can index every required
    // argument.
    if (args.size() < syntax->required) return Missing(*syntax, args.size());

    if (kind == "press" || kind == "move" || kind == "release") return ParsePointer(frame, *syntax, args);
    if (kind == "key" || kind == "keydown" || kind == "keyup") return ParseKey(frame, kind, args);
    if (kind == "scroll") return ParseScroll(frame, *syntax, args);
    if (kind == "touch") return ParseTouch(frame, *syntax, args);
    if (kind == "ui") return ParseUi(frame, args);
    // Only "dt" is left of the kinds in the table. A kind added there needs its own branch above,
    // or it would be parsed as a frame time.
    return ParseDt(frame, args);
  }

  // "FRAME text FIELD VALUE...": the value is the rest of the line, spaces and all; it may be
  // empty.
  bool ParseText(int frame, const EventSyntax& syntax, std::string_view rest) {
    std::string_view field = NextToken(rest);
    if (field.empty()) return Missing(syntax, 0);
    // The comment and trailing spaces are already gone, so only the left side needs trimming: "3
    // text name  a  b" gives the value "a  b".
    InputEvent e = InputEvent::Text(field, TrimLeft(rest));
    e.iLine = iLine;
    return Add(frame, std::move(e));
  }

  // "FRAME press|move|release X Y".
  bool ParsePointer(int frame, const EventSyntax& syntax, const std::vector<std::string_view>& args) {
    Vec2 p;
    // X is checked first and stops the test, so when both are bad the message is about X.
    if (!Real(syntax, 0, args[0], p.x) || !Real(syntax, 1, args[1], p.y)) return false;
    if (syntax.name == "press") return Add(frame, InputEvent::Press(p));
    if (syntax.name == "move") return Add(frame, InputEvent::Move(p));
    return Add(frame, InputEvent::Release(p));
  }

  // "FRAME key|keydown|keyup NAME": a `key` is also released in the next frame (see Feed).
  bool ParseKey(int frame, std::string_view kind, const std::vector<std::string_view>& args) {
    if (kind == "key") taps[frame].emplace_back(args[0]);
    return Add(frame, InputEvent::Key(args[0], kind != "keyup"));
  }

  // "FRAME scroll DY".
  bool ParseScroll(int frame, const EventSyntax& syntax, const std::vector<std::string_view>& args) {
    float dy = 0;
    if (!Real(syntax, 0, args[0], dy)) return false;
    return Add(frame, InputEvent::Scroll(dy));
  }

  // "FRAME touch FINGER began|moved|ended X Y".
  bool ParseTouch(int frame, const EventSyntax& syntax, const std::vector<std::string_view>& args) {
    int finger = 0;
    if (!ParseWhole(args[0], finger) || finger < 0)
      return Fail("FINGER of 'touch' must be a non-negative integer, got " + Quoted(args[0]));
    // Left unset here because each branch below either sets it or returns.
    TouchPhase phase;
    if (args[1] == "began") phase = TouchPhase::Began;
    else if (args[1] == "moved") phase = TouchPhase::Moved;
    else if (args[1] == "ended") phase = TouchPhase::Ended;
    else return Fail("unknown touch phase " + Quoted(args[1]) + " (expected began, moved or ended)");
    Vec2 p;
    if (!Real(syntax, 2, args[2], p.x) || !Real(syntax, 3, args[3], p.y)) return false;
    return Add(frame, InputEvent::TouchAt(finger, phase, p));
  }

  // "FRAME ui HANDLER [ARG]".
  bool ParseUi(int frame, const std::vector<std::string_view>& args) {
    InputEvent e =
        InputEvent::Ui(args[0], args.size() > 1 ? std::optional<std::string>(std::string(args[1])) : std::nullopt);
    e.iLine = iLine;
    return Add(frame, std::move(e));
  }

  // "FRAME dt SECONDS": at most one a frame, within the limits.
  bool ParseDt(int frame, const std::vector<std::string_view>& args) {
    double dt = 0;
    if (!ParseReal(args[0], dt)) return Fail("SECONDS of 'dt' is not a number: " + Quoted(args[0]));
    if (!(dt >= InputScript::kMinDt && dt <= InputScript::kMaxDt)) {
      return Fail("dt must be between " + LimitText(InputScript::kMinDt) + " and " + LimitText(InputScript::kMaxDt) +
                  " seconds, got " + Quoted(args[0]));
    }
    // Checked first because the assignment below would silently replace the earlier value.
    if (dts.count(frame)) return Fail("dt given twice for frame " + std::to_string(frame));
    dts[frame] = dt;
    // A dt line does not go through Add, so it has to advance the frame order itself.
    lastFrame = frame;
    return true;
  }

  // Appends, so the events of one frame keep their file order across all kinds. Returns true so
  // that the parsers can end with it.
  bool Add(int frame, InputEvent e) {
    events[frame].push_back(std::move(e));
    lastFrame = frame;
    return true;
  }

  // Sets the message if the caller wants one, and returns false so that a check can report and
  // leave in one statement.
  bool Fail(const std::string& message) {
    if (error) *error = "input script line " + std::to_string(iLine) + ": " + message;
    return false;
  }

  // `given` must be below the number of params, as it picks the name to report.
  bool Missing(const EventSyntax& syntax, std::size_t given) {
    return Fail("missing " + std::string(syntax.params[given]) + " for " + Quoted(syntax.name) + " (FRAME " +
                std::string(syntax.name) + " " + std::string(syntax.usage) + ")");
  }

  bool Real(const EventSyntax& syntax, std::size_t index, std::string_view token, float& out) {
    if (ParseReal(token, out)) return true;
    return Fail(std::string(syntax.params[index]) + " of " + Quoted(syntax.name) + " is not a number: " + Quoted(token));
  }

  std::string* error;
  int iLine = 0;
  int iSeedLine = 0;
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
  Parser parser(error);
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A final newline leaves the text empty and ends the loop, so it adds no extra line. Without a
    // newline, `end` is npos and the line above has taken all that remained.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!parser.ParseLine(line, lineNo)) return std::nullopt;
  }
  InputScript script;
  script.ltEventsByFrame = std::move(parser.events);
  script.ltTapsByFrame = std::move(parser.taps);
  script.ltDtChanges = std::move(parser.dts);
  script.bHasSeed = parser.hasSeed;
  script.iSeed = parser.seed;
  // With only a seed line, or no entries at all, iLastFrame keeps its -1; the parser's own 0 would
  // claim that frame 0 holds something.
  if (!script.ltEventsByFrame.empty() || !script.ltDtChanges.empty()) script.iLastFrame = parser.lastFrame;
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    if (error) *error = "cannot read input script '" + path + "' (missing, not a file, or unreadable)";
    return std::nullopt;
  }
  return Parse(*text, error);
}

std::string InputScript::TextAsRead(std::string_view value) {
  std::string line(value);
  for (char& c : line) {
    // Done before trimming, so that a line break at either end is removed like a space and one
    // inside becomes a space: "a\nb #c" gives "a b". Running the result through again changes
    // nothing.
    if (c == '\n' || c == '\r') c = ' ';
  }
  return std::string(TrimLeft(StripComment(line)));
}

std::span<const InputEvent> InputScript::EventsAt(int frame) const {
  auto it = ltEventsByFrame.find(frame);
  if (it == ltEventsByFrame.end()) return {};
  // The span points into the script's own storage, so it must not outlive the script.
  return it->second;
}

std::optional<std::uint32_t> InputScript::Seed() const {
  if (!bHasSeed) return std::nullopt;
  return iSeed;
}

double InputScript::FrameTime(int frame, double defaultDt) const {
  // upper_bound finds the first change after `frame`, so the one before it is in force. With
  // changes at frames 0 and 10, frame 9 uses the first and frame 10 the second; a frame before the
  // first change, or an empty map, gets defaultDt.
  auto it = ltDtChanges.upper_bound(frame);
  if (it == ltDtChanges.begin()) return defaultDt;
  return std::prev(it)->second;
}

void InputScript::Feed(int frame, Input& input) const {
  // A `key` line is a tap: down in its frame, up in the next one.
  if (auto it = ltTapsByFrame.find(frame - 1); it != ltTapsByFrame.end()) {
    // Releases go in ahead of this frame's events, so a key tapped in frames 5 and 6 goes up
    // before it goes down again. Only the frame just before is looked up: skipping a frame loses
    // its releases, and a tap in the last frame needs one more call.
    for (const std::string& key : it->second) input.QueueKey(key, false);
  }
  for (const InputEvent& e : EventsAt(frame)) input.Queue(e);
}

}  // namespace eng
