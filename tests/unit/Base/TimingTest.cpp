/*
 * Checks the microsecond clock and its sleep, then threads and named mutexes. The sleep tests
 * replace the host's clock, sleep and message pump with FakeClock, so time moves by known steps
 * and results are exact. Timing_Sleep hands the wait except its last 250 us to the host's sleep,
 * then pumps messages until the deadline. The remaining tests use real time and real threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Files/Base/Thread.h"
#include "Files/Base/Timing.h"

namespace {

// A clock that moves only when the code under test sleeps or pumps messages.
struct FakeClock {
    // Static state, as the host functions are called without an object. It is shared by the tests,
    // so SetUp resets all of it.
    static inline int64_t now = 0;
    static inline std::vector<int64_t> sleeps;
    static inline int pumps = 0;
    static inline int64_t pumpCost = 100;

    static int64_t Now() { return now; }
    static void Sleep(int64_t us) {
        sleeps.push_back(us);
        now += us;
    }
    static void Pump() {
        ++pumps;
        now += pumpCost;
    }
};

class TimingSleep : public ::testing::Test {
protected:
    void SetUp() override {
        FakeClock::now = 5000000;
        FakeClock::sleeps.clear();
        FakeClock::pumps = 0;
        FakeClock::pumpCost = 100;
        // The fake host must be in place before Timing_Init, which takes the start time from its
        // clock.
        m_saved = Timing_SetHost({FakeClock::Now, FakeClock::Sleep, FakeClock::Pump});
        Timing_Init();
    }
    // Without this, later tests such as RealClockRises would run on the fake clock.
    void TearDown() override { Timing_SetHost(m_saved); }
    TimingHost m_saved;
};

TEST_F(TimingSleep, ClockCountsFromInit) {
    EXPECT_EQ(Timing_GetTime(), 0);
    EXPECT_EQ(Timing_GetStart(), 5000000);
    FakeClock::now += 1234;
    EXPECT_EQ(Timing_GetTime(), 1234);
}

TEST_F(TimingSleep, ZeroAndNegativeReturnWithoutPumping) {
    Timing_Sleep(0);
    Timing_Sleep(-50);
    EXPECT_EQ(FakeClock::pumps, 0);
    EXPECT_TRUE(FakeClock::sleeps.empty());
}

TEST_F(TimingSleep, WaitsWithinTheMarginOnlyPump) {
    Timing_Sleep(250);
    EXPECT_TRUE(FakeClock::sleeps.empty());
    // Pumps start at 0, 100 and 200 us; the third ends at 300, past the deadline of 250.
    EXPECT_EQ(FakeClock::pumps, 3);
    EXPECT_EQ(Timing_GetTime(), 300);
}

TEST_F(TimingSleep, LongWaitsSleepToAQuarterMillisecondBeforeTheDeadlineThenPump) {
    Timing_Sleep(16667);
    // 16667 - 250 = 16417. Three pumps of 100 us then end at 16717.
    ASSERT_EQ(FakeClock::sleeps, std::vector<int64_t>{16417});
    EXPECT_EQ(FakeClock::pumps, 3);  // the last 250 us
    EXPECT_EQ(Timing_GetTime(), 16717);
}

TEST_F(TimingSleep, AnEarlyWakeSleepsAgain) {
    // A sleep cut short (a signal) wakes with most of the wait still to go.
    Timing_SetHost({FakeClock::Now, [](int64_t us) {
                        FakeClock::sleeps.push_back(us);
                        FakeClock::now += us / 2;
                    }, FakeClock::Pump});
    Timing_Sleep(10250);
    ASSERT_GE(FakeClock::sleeps.size(), 2u);
    EXPECT_EQ(FakeClock::sleeps[0], 10000);
    // The first sleep took 5000 of its 10000 us and one pump took 100, so 5100 us are gone when
    // the rest is worked out: 4900.
    EXPECT_EQ(FakeClock::sleeps[1], 10250 - 5100 - 250);
    EXPECT_GE(Timing_GetTime(), 10250);
}

TEST_F(TimingSleep, WaitsAreCappedAtThreeSeconds) {
    Timing_Sleep(10000000);
    // 3000000 - 250; the three pumps that follow end at 3000050.
    ASSERT_EQ(FakeClock::sleeps, std::vector<int64_t>{2999750});
    EXPECT_GE(Timing_GetTime(), 3000000);
    EXPECT_LT(Timing_GetTime(), 3000100);
}

TEST_F(TimingSleep, AlwaysPumpsOnceEvenWhenTheDeadlinePassedDuringTheSleep) {
    // An oversleeping system: the sleep alone runs past the deadline.
    Timing_SetHost({FakeClock::Now, [](int64_t) { FakeClock::now += 5000; }, FakeClock::Pump});
    // The sleep moves the clock by 5000 us, so no time is left for pumping, yet messages still get
    // one turn.
    Timing_Sleep(2000);
    EXPECT_EQ(FakeClock::pumps, 1);
}

TEST_F(TimingSleep, StopsWhenTheClockGoesBackwards) {
    Timing_SetHost({FakeClock::Now, FakeClock::Sleep, [] {
                        ++FakeClock::pumps;
                        FakeClock::now -= 10;
                    }});
    // 200 us is within the margin, so the wait only pumps. As each pump moves the clock away from
    // the deadline, waiting for it would not end.
    Timing_Sleep(200);
    EXPECT_EQ(FakeClock::pumps, 1);
}

TEST(Timing, RealClockRises) {
    Timing_Init();
    int64_t before = Timing_GetTime();
    // CThread::Sleep takes milliseconds, while the clock counts microseconds.
    CThread::Sleep(2);
    EXPECT_GE(Timing_GetTime() - before, 2000);
}

TEST(CThread, FunctionReceivesItsThreadAndArgument) {
    int argument = 7;
    // Static, so that the lambda can reach it without a capture.
    static std::atomic<int> seen{0};
    CThread thread;
    ASSERT_TRUE(thread.Start([](CThread* self) { seen = *static_cast<int*>(self->Argument()); }, &argument));
    // Joining also keeps the local argument alive for as long as the thread may read it.
    thread.Join();
    EXPECT_EQ(seen.load(), 7);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(CThread, StopRequestReachesTheThread) {
    CThread thread;
    ASSERT_TRUE(thread.Start([](CThread* self) {
        while (!self->StopRequested()) CThread::Sleep(1);
    }, nullptr));
    // The thread loops until this request, so Join would hang if it did not arrive.
    thread.RequestStop();
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(CMutex, SameNameIsOneLockAndOwnerMayRetake) {
    CMutex first("OggMutex");
    CMutex second("OggMutex");
    ASSERT_TRUE(first.Lock());
    ASSERT_TRUE(second.Lock());  // the owner takes it again
    std::atomic<bool> taken{false};
    // The attempt needs another thread, because the owner would simply get the lock again.
    std::thread other([&] {
        CMutex third("OggMutex");
        third.Lock();
        taken = true;
        third.Unlock();
    });
    // Gives the other thread time to reach its Lock; if the names did not share one lock, taken
    // would be set by now.
    CThread::Sleep(20);
    EXPECT_FALSE(taken.load());
    // The lock was taken twice and is released twice, through both objects, before the other
    // thread is joined.
    second.Unlock();
    first.Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
}

}  // namespace
