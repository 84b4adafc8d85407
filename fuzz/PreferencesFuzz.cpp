// The preferences store opening whatever it finds: a database file, and beside it a journal and
// a write-ahead log as a crash may leave them. A journal or log is rolled back or replayed, a
// file that cannot be used is set aside and a fresh store made; either way the store then keeps
// what is set in it.
//
// The input is the database file's bytes, then optionally the journal's after the mark
// "\xff-journal\xff" and the log's after the mark "\xff-wal\xff" (in either order).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "engine/storage/Preferences.h"
#include "fuzz/FuzzCommon.h"

namespace {

constexpr std::string_view kJournalMark = "\xff-journal\xff";
constexpr std::string_view kWalMark = "\xff-wal\xff";

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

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

  // Cut the input at its marks: the part before the first is the database file.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view rest = input;
  std::string_view database = rest;
  std::string_view* current = &database;
  std::string_view journal, wal;
  bool bJournal = false, bWal = false;
  while (true) {
    const std::size_t atJournal = rest.find(kJournalMark);
    const std::size_t atWal = rest.find(kWalMark);
    const std::size_t at = std::min(atJournal, atWal);
    if (at == std::string_view::npos) {
      *current = rest;
      break;
    }
    *current = rest.substr(0, at);
    const bool isJournal = at == atJournal;
    rest.remove_prefix(at + (isJournal ? kJournalMark.size() : kWalMark.size()));
    current = isJournal ? &journal : &wal;
    (isJournal ? bJournal : bWal) = true;
  }
  WriteFile(file, database);
  if (bJournal) WriteFile(std::filesystem::path(file.string() + "-journal"), journal);
  if (bWal) WriteFile(std::filesystem::path(file.string() + "-wal"), wal);

  {
    eng::Preferences store;
    const bool opened = store.Open(file);
    wffuzz::Check(opened && store.IsPersistent(), "a store opens on any file it may write (setting a damaged one aside)");
    (void)store.GetInt("iCoin");
    (void)store.GetString("name");
    (void)store.HasKey("bFirst");
    store.SetInt("iCoin", 42);
    store.SetString("name", "wallfall");
    wffuzz::Check(store.GetInt("iCoin") == 42 && store.GetString("name") == "wallfall", "a store keeps what is set");
    wffuzz::Check(store.Save(), "a store saves");
  }
  eng::Preferences reopened;
  wffuzz::Check(reopened.Open(file) && reopened.SetAsidePath().empty() && reopened.GetInt("iCoin") == 42,
                "a saved store opens as it was, with its values");
  return 0;
}
