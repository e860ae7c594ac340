#include "platform/core/Event.h"
#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(EventTest, TimedWaitOnAClearEventTimesOut) {
  CEvent event;
  auto start = Clock::now();
  EXPECT_FALSE(event.Lock(40));
  EXPECT_GE(Clock::now() - start, milliseconds(35));
}

TEST(EventTest, ManualResetStaysSetAutomaticResetReleasesOneWait) {
  CEvent manual(true, true);
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));
  manual.ResetEvent();
  EXPECT_FALSE(manual.Lock(0));

  CEvent automatic(false, false);
  automatic.SetEvent();
  EXPECT_TRUE(automatic.Lock(0));
  EXPECT_FALSE(automatic.Lock(0));
}

TEST(EventTest, SetFromAnotherThreadWakesTheWaiter) {
  CEvent stop;
  std::atomic<int> rounds{0};
  std::atomic<bool> finished{false};
  TThread worker;
  // The shape of the idle-kick and autosave watcher threads: wait with a
  // time-out, do a round of work on each time-out, end when told.
  ASSERT_TRUE(worker.Start([&] {
    while (!stop.Lock(5))
      ++rounds;
    // Work left after the stop; Join waits for it, as the watchers' owners rely on.
    std::this_thread::sleep_for(milliseconds(30));
    finished = true;
  }));
  EXPECT_FALSE(worker.Start([] {})) << "one procedure per thread object";
  while (rounds < 3)
    std::this_thread::yield();
  auto start = Clock::now();
  stop.SetEvent();
  worker.Join();
  EXPECT_TRUE(finished) << "Join returns once the procedure has ended";
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  EXPECT_FALSE(worker.IsStarted());
}
