// String files through the localization manager, as a scene loads them: read in one language,
// then read again on each change of language.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "framework/localization/CompositeFormat.h"
#include "framework/localization/LocalizationManager.h"
#include "fuzz/FuzzCommon.h"

namespace loc = Tallwick::Localization;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wffuzz::QuietLog();
  std::filesystem::create_directories(eng::Resources(wffuzz::ScratchDir()).TextPath("Strings/fuzz").parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(eng::Resources(wffuzz::ScratchDir()).TextPath("Strings/fuzz"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::World world;
  eng::Resources::Of(world).SetDataDir(wffuzz::ScratchDir());
  loc::LocalizationManager* manager = loc::LocalizationManager::Instance();
  wffuzz::Check(manager != nullptr, "the localization manager exists");
  manager->SetLanguage("en");
  manager->LoadStringAsset("Strings/fuzz");
  for (int id : {0, 1, 2, -1}) {
    // However much a text asks for, what its format makes stays within the cap.
    const std::string text = loc::FormatComposite(manager->GetString(id), {"3", "five"}, "string");
    wffuzz::Check(text.size() <= loc::kMaxFormattedBytes, "a formatted text stays within its cap");
  }
  manager->SetLanguage("kr");
  manager->SetLanguage("jp");
  (void)manager->GetString(1);
  return 0;
}
