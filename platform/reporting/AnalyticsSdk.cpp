/*
 * Keeps one SDK object in a function-local static, made at the first Get or Install and replaced,
 * not emptied, by later installs.
 */
#include "platform/reporting/AnalyticsSdk.h"

#include "platform/reporting/DesktopAnalyticsSdk.h"

namespace {

std::unique_ptr<AnalyticsSdk>& Slot() {
  static std::unique_ptr<AnalyticsSdk> sdk = std::make_unique<DesktopAnalyticsSdk>();
  return sdk;
}

}  // namespace

AnalyticsSdk& AnalyticsSdk::Get() { return *Slot(); }

void AnalyticsSdk::Install(std::unique_ptr<AnalyticsSdk> sdk) {
  // The assignment destroys the previous SDK, so a reference from an earlier Get must not be used
  // afterwards.
  Slot() = sdk ? std::move(sdk) : std::make_unique<DesktopAnalyticsSdk>();
}
