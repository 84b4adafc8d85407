/*
 * Runs the SplitMesh routine of the Breaker beside it and logs once the flecks are made.
 */
#include "breaking/BreakMe.h"

#include "breaking/Breaker.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

void BreakMe::OnFirstFrame() {
  Breaker* breaker = GetComponent<Breaker>();
  if (!breaker) {
    eng::Log::Error("BreakMe: \"" + GetObject().Name() + "\" has no Breaker");
    return;
  }
  StartRoutine(breaker->SplitMesh());
}

void BreakMe::OnMessage(std::string_view message) {
  // Must match the text SplitMesh sends upwards; other messages are ignored.
  if (message == "Breaked") Breaked();
}

void BreakMe::Breaked() { eng::Log::Info(kBreakedLine); }
