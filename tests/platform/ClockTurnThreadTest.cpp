// Turns under the virtual clock: a thread that works at the clock's pace beside the game does its
// work after each move of the clock, and the move returns only once that work is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class ClockTurnTest : public ::testing::Test {
protected:
    void SetUp() override { ClockUse(ClockKind::Virtual, 0); }
    void TearDown() override { ClockUse(ClockKind::Real); }
};

// A worker slower than the game (3 ms of real time per turn) still sees every move, once, in
// order, and each move returns only after the worker's turn for it is over.
TEST_F(ClockTurnTest, EachMoveReturnsOnceTheTurnItGaveIsOver) {
    std::mutex lock;
    std::vector<std::int64_t> seen;  // the clock as each turn found it
    std::atomic<bool> ready{false}, stop{false};
    std::thread worker([&] {
        CClockTurn turn;
        ready = true;
        while (!stop) {
            if (!turn.Await(2000)) continue;
            std::this_thread::sleep_for(3ms);
            {
                std::lock_guard<std::mutex> hold(lock);
                seen.push_back(ClockNowUs());
            }
            turn.End();
        }
    });
    while (!ready) std::this_thread::sleep_for(1ms);
    for (int move = 1; move <= 12; ++move) {
        ClockSleepUs(1000);
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(move)) << "the turn of move " << move << " was over";
        EXPECT_EQ(seen.back(), move * 1000);
    }
    // A move back in time (ClockAdvanceUs) gives a turn too.
    ClockAdvanceUs(-500);
    {
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_EQ(seen.size(), 13u);
        EXPECT_EQ(seen.back(), 11'500);
    }
    stop = true;
    worker.join();
}

// The mover's own turn is given but not waited for, and a worker that ends without ending its
// turn lets the move go on at once; a move wakes a worker that waits long for its turn. A move
// that waited for either turn would wait out the turn limit and say so on stderr; and under the
// virtual clock no sleep takes real time: a sleep of a century returns.
TEST_F(ClockTurnTest, OwnTurnsAndTurnsLeftByAnEndingThreadDoNotHoldTheClock) {
    constexpr std::int64_t kCenturyUs = 100LL * 365 * 24 * 3600 * 1'000'000;
    CClockTurn own;
    EXPECT_FALSE(own.Await(0)) << "no move yet";
    ::testing::internal::CaptureStderr();
    ClockSleepUs(kCenturyUs);
    EXPECT_TRUE(own.Await(0)) << "the move gave the mover's turn";
    own.End();
    EXPECT_FALSE(own.Await(0));

    std::atomic<bool> ready{false}, took{false};
    std::thread leaver([&] {
        CClockTurn turn;
        ready = true;
        took = turn.Await(20'000'000);  // woken by the move, long before this, and leaves with the turn
    });
    while (!ready) std::this_thread::sleep_for(1ms);
    ClockSleepUs(100);
    leaver.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no move waited for a turn";
    EXPECT_TRUE(took);
    EXPECT_EQ(ClockNowUs(), kCenturyUs + 100);

    ClockUse(ClockKind::Real);
    CClockTurn real;
    EXPECT_TRUE(real.Await(0));
    real.End();
    EXPECT_TRUE(real.Await(0)) << "the real clock does not wait for anyone";
}

// A wait for the turn with no limit ends on the move that gives it, or on the release (a thread
// asked to stop), which ends every wait after it at once; a released turn that was held does not
// hold the next move. A move that waited for it would wait out the turn limit and say so.
TEST_F(ClockTurnTest, AWaitWithoutALimitEndsOnTheMoveOrOnTheRelease) {
    CClockTurn turn;
    std::atomic<int> stage{0};
    std::atomic<bool> firstHeld{false}, secondHeld{true}, thirdHeld{true};
    std::thread waiter([&] {
        firstHeld = turn.Await();  // the move below gives it
        stage = 1;
        secondHeld = turn.Await();  // held still: at once
        stage = 2;
        turn.End();
        thirdHeld = turn.Await();  // no move comes: the release ends it
        stage = 3;
    });
    ::testing::internal::CaptureStderr();
    ClockSleepUs(1000);  // returns once the waiter's turn is over: it has taken and ended it
    EXPECT_GE(stage.load(), 2);
    EXPECT_TRUE(firstHeld);
    EXPECT_TRUE(secondHeld);
    turn.Release();
    waiter.join();
    EXPECT_EQ(stage.load(), 3);
    EXPECT_FALSE(thirdHeld) << "the release gives no turn";
    EXPECT_FALSE(turn.Await()) << "released, a wait ends at once";
    // The next move gives the released turn but does not wait for it to end.
    ClockSleepUs(1000);
    EXPECT_FALSE(turn.Await()) << "a released turn is not taken again";
    EXPECT_FALSE(turn.Await(1'000'000)) << "nor by a wait with a limit, which ends at once";
    EXPECT_EQ(ClockNowUs(), 2000);

    // The thread that took a turn by this wait is its owner: its own moves do not wait for it.
    CClockTurn own;
    std::thread mover([] { ClockSleepUs(1000); });  // waits until the turn it gives is over
    EXPECT_TRUE(own.Await());
    own.End();
    mover.join();
    ClockSleepUs(1000);  // gives the owner's turn again, and does not wait for it
    EXPECT_TRUE(own.Await());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no move waited for a turn";
    EXPECT_EQ(ClockNowUs(), 4000);
}

// A turn that is never ended holds each move for the turn limit, the one set (the words on
// stderr name the limit the moves wait for), and that is said on stderr once; each move then goes
// on without the turn.
TEST_F(ClockTurnTest, ATurnNeverEndedHoldsEachMoveForTheLimitAndIsToldOnce) {
    ClockSetTurnLimitMs(150);
    std::atomic<bool> ready{false}, stop{false};
    std::thread keeper([&] {
        CClockTurn turn;
        ready = true;
        while (!stop) (void)turn.Await(1000);  // takes its turn and never ends it
    });
    while (!ready) std::this_thread::sleep_for(1ms);
    ::testing::internal::CaptureStderr();
    for (int move = 0; move < 3; ++move) {
        const auto start = std::chrono::steady_clock::now();
        ClockSleepUs(1000);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(ms, 140) << "move " << move;
        EXPECT_EQ(ClockNowUs(), 1000 * (move + 1)) << "the clock moved on without the turn, move " << move;
    }
    const std::string told = ::testing::internal::GetCapturedStderr();
    stop = true;
    keeper.join();
    ClockSetTurnLimitMs(kClockTurnLimitMs);
    EXPECT_EQ(told,
              "platform: a thread working at the virtual clock's pace did not end its turn in 150 ms; the clock goes "
              "on without waiting for it, and the run may not repeat exactly\n");
}

}  // namespace
}  // namespace platform
