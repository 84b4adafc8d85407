/*
 * Runs the outbox against a real file in a temporary folder and checks its queue rules by closing
 * and reopening it. Events join at the end and are dropped from the oldest, while the drop count
 * and the once-only marks must survive after the events themselves are gone. The tests destroy one
 * outbox before opening the next, through inner scopes or a reset, so what they read back comes
 * from the file. The last test takes the other path, where the file cannot be used and the queue
 * works in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/reporting/ReportingOutbox.h"
#include "tests/common/TempDir.h"

namespace {

// Reads through Oldest, so the bodies come back in queue order. The limit of 100 is far above the
// five events a test here holds at most; a test with more would see a cut list.
std::vector<std::string> Bodies(const ReportingOutbox& outbox) {
  std::vector<std::string> bodies;
  for (const OutboxEntry& entry : outbox.Oldest(100)) bodies.push_back(entry.body);
  return bodies;
}

// Binary mode keeps the bytes as they are on disk, so two reads can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `path` is built from `dir`, so `dir` has to be declared first. The fixture does not create the
// "user" folder itself.
struct OutboxFixture : ::testing::Test {
  wftest::TempDir dir;
  std::filesystem::path path = dir.Path() / "user" / ReportingOutbox::kFileName;

  // Uses EXPECT because a gtest ASSERT returns without a value and would not compile in a function
  // that returns one. The caller therefore gets an outbox even when Open failed.
  std::unique_ptr<ReportingOutbox> OpenOutbox() {
    auto outbox = std::make_unique<ReportingOutbox>();
    EXPECT_TRUE(outbox->Open(path));
    return outbox;
  }
};

TEST_F(OutboxFixture, EventsOutliveAReopenInTheOrderTheyCame) {
  {
    auto outbox = OpenOutbox();
    EXPECT_TRUE(outbox->IsPersistent());
    for (const char* body : {R"({"n":1})", R"({"n":2})", R"({"n":3})"}) ASSERT_TRUE(outbox->Enqueue(body));
  }
  auto outbox = OpenOutbox();
  EXPECT_EQ(Bodies(*outbox), (std::vector<std::string>{R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
  const std::vector<OutboxEntry> first = outbox->Oldest(1);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_TRUE(outbox->Remove({first[0].id}));
  // Without this reset the assignment below would open the second outbox while the first still had
  // the file, since the old one is destroyed only after the new one exists.
  outbox.reset();
  outbox = OpenOutbox();
  EXPECT_EQ(Bodies(*outbox), (std::vector<std::string>{R"({"n":2})", R"({"n":3})"}));
  // Ids keep growing past removed events, so a new event still comes last.
  ASSERT_TRUE(outbox->Enqueue(R"({"n":4})"));
  EXPECT_EQ(Bodies(*outbox).back(), R"({"n":4})");
  EXPECT_GT(outbox->Oldest(10).back().id, first[0].id);
}

TEST_F(OutboxFixture, AFullOutboxDropsTheOldestFirstAndCountsThemForGood) {
  eng::LogCapture log;
  {
    auto outbox = OpenOutbox();
    outbox->SetCapacity(3);
    // Enqueue succeeds even when the queue is full: with room for 3, event 4 pushes out 1 and
    // event 5 pushes out 2, which leaves 3 to 5 and a drop count of 2.
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(outbox->Enqueue("{\"n\":" + std::to_string(n) + "}"));
    EXPECT_EQ(outbox->Count(), 3u);
    EXPECT_EQ(Bodies(*outbox), (std::vector<std::string>{R"({"n":3})", R"({"n":4})", R"({"n":5})"}));
    EXPECT_EQ(outbox->DroppedCount(), 2);
  }
  // One warning a run, however many are dropped.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "the outbox is full (3 events)"));
  // No capacity is set and nothing is added this time, so the 2 must have been read from the file.
  auto outbox = OpenOutbox();
  EXPECT_EQ(outbox->DroppedCount(), 2);
  EXPECT_EQ(outbox->Count(), 3u);
}

// A batch on its way to the collector when a full queue dropped its events: those the collector
// took are no loss; only the events dropped and never taken stay counted.
TEST_F(OutboxFixture, EventsDroppedWhileTheirBatchWasOnItsWayCountOnlyWhenItWasNotTaken) {
  const auto ids = [](const std::vector<OutboxEntry>& entries) {
    std::vector<std::int64_t> out;
    for (const OutboxEntry& entry : entries) out.push_back(entry.id);
    return out;
  };
  {
    auto outbox = OpenOutbox();
    outbox->SetCapacity(5);
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(outbox->Enqueue("{\"n\":" + std::to_string(n) + "}"));
    const std::vector<std::int64_t> taken = ids(outbox->Oldest(3));  // 1 to 3 go out
    // The queue is full with 1 to 5, so these four additions drop 1 to 4, three of which are in
    // the batch on its way.
    for (int n = 6; n <= 9; ++n) ASSERT_TRUE(outbox->Enqueue("{\"n\":" + std::to_string(n) + "}"));
    EXPECT_EQ(outbox->DroppedCount(), 4);  // 1 to 4
    // The ids are no longer queued, yet the call must succeed and take them off the drop count: 4
    // - 3 = 1.
    ASSERT_TRUE(outbox->RemoveDelivered(taken));
    EXPECT_EQ(outbox->DroppedCount(), 1);  // only 4 is lost
    // A batch that was not taken (its events damaged) leaves the count as it is.
    const std::vector<std::int64_t> next = ids(outbox->Oldest(2));  // 5 and 6
    // The queue holds 5 to 9, so adding 10 and 11 drops 5 and 6 and the count goes from 1 to 3.
    // Remove then finds neither id queued, still succeeds, and unlike RemoveDelivered takes
    // nothing off.
    ASSERT_TRUE(outbox->Enqueue(R"({"n":10})"));
    ASSERT_TRUE(outbox->Enqueue(R"({"n":11})"));
    ASSERT_TRUE(outbox->Remove(next));
    EXPECT_EQ(outbox->DroppedCount(), 3);
    EXPECT_EQ(Bodies(*outbox), (std::vector<std::string>{R"({"n":7})", R"({"n":8})", R"({"n":9})", R"({"n":10})",
                                                         R"({"n":11})"}));
  }
  EXPECT_EQ(OpenOutbox()->DroppedCount(), 3);
}

TEST_F(OutboxFixture, AOnceOnlyEventIsTakenOnceEvenAcrossReopens) {
  {
    auto outbox = OpenOutbox();
    EXPECT_TRUE(outbox->EnqueueOnce("install", R"({"kind":"install"})"));
    EXPECT_FALSE(outbox->EnqueueOnce("install", R"({"kind":"install"})"));
    EXPECT_TRUE(outbox->EnqueueOnce("other", R"({"kind":"other"})"));
    // Delivered and gone from the queue, the mark stays.
    std::vector<std::int64_t> ids;
    for (const OutboxEntry& entry : outbox->Oldest(10)) ids.push_back(entry.id);
    ASSERT_TRUE(outbox->Remove(ids));
  }
  auto outbox = OpenOutbox();
  // The queue is empty here, so the refusal can only come from the stored mark, not from finding
  // the same event still waiting.
  EXPECT_FALSE(outbox->EnqueueOnce("install", R"({"kind":"install"})"));
  EXPECT_EQ(outbox->Count(), 0u);
}

TEST_F(OutboxFixture, AFileItCannotUseIsLeftAloneAndTheRunGoesOnInMemory) {
  std::filesystem::create_directories(path.parent_path());
  {
    std::ofstream out(path, std::ios::binary);
    out << "not a database, and long enough to have a header's worth of bytes in it...........\n";
  }
  const std::string before = ReadFile(path);
  const std::filesystem::path folder = dir.Path() / "folder-in-its-place";
  std::filesystem::create_directories(folder);
  // Two ways to fail: a file with foreign content and a folder where the file should be. The log
  // is captured anew for each, so one path's error cannot pass for the other's.
  for (const std::filesystem::path& bad : {path, folder}) {
    SCOPED_TRACE(bad.string());
    eng::LogCapture log;
    ReportingOutbox outbox;
    EXPECT_FALSE(outbox.Open(bad));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot use the outbox"));
    EXPECT_FALSE(outbox.IsPersistent());
    EXPECT_TRUE(outbox.Enqueue(R"({"n":1})"));
    EXPECT_EQ(outbox.Count(), 1u);
  }
  // Compared after the failed Open and the Enqueue, so neither may have written to the foreign
  // file.
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
