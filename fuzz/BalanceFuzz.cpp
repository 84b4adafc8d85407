// The balance file: a read that fails leaves the values as they were.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzCommon.h"
#include "game/StageFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wffuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StageFiles::Balance balance;
  // Known starting values, against which a partial write by a failed read shows up.
  balance.fSawDamage = 0.25f;
  balance.iAxeAttackPower = {1, 2, 3, 4};
  const StageFiles::Balance before = balance;
  std::string error;
  // Input that reads successfully is not checked further.
  if (!StageFiles::ReadBalance(std::string_view(reinterpret_cast<const char*>(data), size), balance, &error)) {
    wffuzz::Check(!error.empty(), "a failed balance read says why");
    // Compares the whole struct, so even one field stored before the failure, say the first axe
    // power going from 1 to 9, stops the run.
    wffuzz::Check(std::memcmp(&before, &balance, sizeof balance) == 0, "a failed balance read changes nothing");
  }
  return 0;
}
