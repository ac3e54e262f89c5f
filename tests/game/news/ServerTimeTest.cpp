/*
 * Tests that the server-time fetch answers only a whole decimal number that fits in 32 bits, and
 * only once that fetch has ended. Each test sets up a CFakeWeb before the game and the time
 * object, calls UpdateTime (which returns 0 at once), then waits with FetchEnded or steers the
 * download with Hold and Release. While a fetch runs, GetTime reads 0.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "FakeWeb.h"
#include "NewsTestGame.h"
#include "game/news/ServerTime.h"

namespace {

const char* const kTimeAddress = "http://www.hollowfen.example/cobblebrooks/time/time.php";

TEST(ServerTime, AnswersTheFetchedTimeOnceTheFetchHasEnded) {
    struct TCase {
        const char* answer;  // null: the address gives nothing
        bool valid;
        int time;
    } cases[] = {
        {"1767225600\n", true, 1767225600},
        {"1767225600", true, 1767225600},
        {"12ab", false, 0},
        {"", false, 0},
        {"99999999999", false, 0},  // past 32 bits
        {nullptr, false, 0},
    };
    // Each case builds its own web, game and time, so the request count starts at zero and no
    // earlier answer is carried over; "99999999999" is past 2147483647, so it is refused.
    for (const TCase& c : cases) {
        CFakeWeb web;
        if (c.answer != nullptr) web.Serve(kTimeAddress, std::string(c.answer));
        CNewsTestGame game;
        CHollowfenTime time(&game);
        EXPECT_EQ(time.GetTime(), 0);
        ASSERT_EQ(time.UpdateTime(), 0);
        ASSERT_TRUE(FetchEnded(time)) << (c.answer ? c.answer : "null");
        EXPECT_EQ(time.IsValid(), c.valid) << (c.answer ? c.answer : "null");
        EXPECT_EQ(time.GetTime(), c.time) << (c.answer ? c.answer : "null");
        EXPECT_EQ(web.Requests(kTimeAddress), 1);
    }
}

TEST(ServerTime, ReadsZeroWhileAFetchRunsAndWaitsForItWhenDestroyed) {
    CFakeWeb web;
    web.Serve(kTimeAddress, std::string("42\n"));
    CNewsTestGame game;
    auto time = std::make_unique<CHollowfenTime>(&game);
    ASSERT_EQ(time->UpdateTime(), 0);
    ASSERT_TRUE(FetchEnded(*time));
    EXPECT_EQ(time->GetTime(), 42);
    web.Hold();
    ASSERT_EQ(time->UpdateTime(), 0);
    web.WaitForHeldDownload();
    EXPECT_TRUE(time->IsUpdating());
    EXPECT_EQ(time->GetTime(), 0) << "nothing half-fetched is answered";
    // Release comes from another thread 20 ms later, so reset() runs while the download is still
    // held.
    std::thread release([&web] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        web.Release();
    });
    time.reset();
    release.join();
}

TEST(ServerTime, AFetchAskedForDuringAnotherAnswersNothingUntilItsOwnEnds) {
    CFakeWeb web;
    web.Serve(kTimeAddress, std::string("42\n"));
    web.Hold();
    CNewsTestGame game;
    CHollowfenTime time(&game);
    ASSERT_EQ(time.UpdateTime(), 0);
    web.WaitForHeldDownload();
    // The second request comes while the first fetch still runs; it has to wait for it.
    int second = -1;
    std::thread asker([&] { second = time.UpdateTime(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    web.ReleaseOne();
    // Waits until the second request reaches the held web, so IsUpdating below sees the second
    // fetch and not a gap between the two.
    web.WaitForHeldRequest(kTimeAddress, 2);
    asker.join();
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(time.IsUpdating()) << "the second fetch is running";
    EXPECT_EQ(time.GetTime(), 0) << "the first fetch's answer is not taken for the second's";
    web.Release();
    ASSERT_TRUE(FetchEnded(time));
    EXPECT_EQ(time.GetTime(), 42);
}

}  // namespace
