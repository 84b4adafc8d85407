// The preferences store opening whatever file it finds: a damaged one is set aside and a fresh
// store made; either way the store then keeps what is set in it.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/storage/Preferences.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wffuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path dir = wffuzz::ScratchDir() / "store";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "prefs.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    eng::Preferences store;
    const bool opened = store.Open(file);
    wffuzz::Check(opened, "a store opens on any file it may write (setting a damaged one aside)");
    (void)store.GetInt("iCoin");
    (void)store.GetString("name");
    (void)store.HasKey("bFirst");
    store.SetInt("iCoin", 42);
    store.SetString("name", "wallfall");
    wffuzz::Check(store.GetInt("iCoin") == 42 && store.GetString("name") == "wallfall", "a store keeps what is set");
    wffuzz::Check(store.Save(), "a store saves");
  }
  eng::Preferences reopened;
  wffuzz::Check(reopened.Open(file) && reopened.GetInt("iCoin") == 42, "a saved store opens with its values");
  return 0;
}
