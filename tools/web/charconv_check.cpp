// The web build's float conversions (engine/web/compat/charconv) against the answers of the
// desktop's C++ library, for texts the game shows and writes: compiled with emcc and run under
// node by tools/web/test.sh. Prints each disagreement and exits 1 on any.
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

struct Case {
  double value;
  bool bFloat;
  const char* text;  // what std::to_chars gives on the desktop
};

constexpr Case kCases[] = {
    {280, true, "280"},          {280, false, "280"},      {0.5, true, "0.5"},      {-4, true, "-4"},
    {120.5, false, "120.5"},     {0.1, true, "0.1"},       {0.1, false, "0.1"},     {1e-5, true, "1e-05"},
    {1e20, false, "1e+20"},      {123456789, false, "123456789"}, {0, true, "0"},   {-0.0, true, "-0"},
    {3.4028234663852886e38, true, "3.4028235e+38"},       {1e300, false, "1e+300"}, {1500, true, "1500"},
    {0.001, false, "0.001"},     {12345.678, false, "12345.678"},
};

}  // namespace

int main() {
  int failures = 0;
  for (const Case& c : kCases) {
    char buffer[64];
    const auto result = c.bFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(c.value))
                                 : std::to_chars(buffer, buffer + sizeof buffer, c.value);
    const std::string text(buffer, result.ptr);
    if (result.ec != std::errc{} || text != c.text) {
      std::printf("to_chars(%s %.17g) gave \"%s\", the desktop gives \"%s\"\n", c.bFloat ? "float" : "double", c.value,
                  text.c_str(), c.text);
      ++failures;
    }
  }
  std::printf("charconv: %d of %zu conversions as on the desktop\n",
              static_cast<int>(sizeof kCases / sizeof kCases[0]) - failures, sizeof kCases / sizeof kCases[0]);
  return failures == 0 ? 0 : 1;
}
