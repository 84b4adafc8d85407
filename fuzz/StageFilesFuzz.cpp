// The obstacle file and the wall-height file: whatever reads must write, and what is written
// must read back to the same lists and be written again to the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCommon.h"
#include "game/StageFiles.h"

namespace {

void ObstaclesRoundTrip(std::string_view text) {
  std::vector<std::vector<Item>> stages;
  std::string skipped;  // noted for what the game would leave unread; the lists are what counts here
  if (!StageFiles::ReadObstacles(text, stages, nullptr, &skipped)) return;
  std::string error;
  const std::optional<std::string> written = StageFiles::WriteObstacles(stages, &error);
  if (!written) return;  // past a limit of the files: cannot be written
  std::vector<std::vector<Item>> again;
  std::string unread;
  wffuzz::Check(StageFiles::ReadObstacles(*written, again, &error, &unread), "a written obstacle file reads back");
  wffuzz::Check(unread.empty(), "a written obstacle file leaves no text unread");
  wffuzz::Check(again == stages, "a written obstacle file reads back to the same stages");
  wffuzz::Check(StageFiles::WriteObstacles(again, nullptr) == written, "a read-back obstacle file writes the same text");
}

void WallHeightsRoundTrip(std::string_view text) {
  std::vector<Item2> walls;
  if (!StageFiles::ReadWallHeights(text, walls, nullptr)) return;
  const std::optional<std::string> written = StageFiles::WriteWallHeights(walls, nullptr);
  if (!written) return;
  std::vector<Item2> again;
  std::string unread;
  wffuzz::Check(StageFiles::ReadWallHeights(*written, again, nullptr, &unread),
                "a written wall-height file reads back");
  wffuzz::Check(unread.empty(), "a written wall-height file leaves no text unread");
  wffuzz::Check(again == walls, "a written wall-height file reads back to the same walls");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wffuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ObstaclesRoundTrip(text);
  WallHeightsRoundTrip(text);
  return 0;
}
