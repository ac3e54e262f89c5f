// The clock seam: every wall-clock read and sleep of the shell and the game cycle goes through
// here, so a scripted run can use a virtual clock that moves only when someone sleeps.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

struct timeval;

namespace platform {

enum class ClockKind { Real, Virtual };

// Selects the clock for the whole process. The virtual clock starts at StartUs and advances
// only through ClockSleepUs / ClockAdvanceUs. Main thread only (set before the game starts).
void ClockUse(ClockKind kind, std::int64_t startUs = 1'000'000'000'000LL);
ClockKind ClockCurrentKind();

// Microseconds since the epoch on the selected clock.
std::int64_t ClockNowUs();

// Sleeps for us microseconds (real clock) or moves the virtual clock forward by us.
void ClockSleepUs(std::int64_t us);

// Moves the virtual clock by delta microseconds (may be negative, to test a clock that goes
// backwards). No effect on the real clock.
void ClockAdvanceUs(std::int64_t deltaUs);

// The three calls the shell makes, shaped like their libc namesakes.
int ClockGetTimeOfDay(timeval* tv);
int ClockUsleep(unsigned int us);
std::time_t ClockTime(std::time_t* out);

// A thread that works at the pace of the clock beside the thread that moves it (the mixer's
// audio thread feeding a sink paced by the clock) does its work in turns. Under the virtual
// clock each move of the clock gives every such thread a turn, and the move returns only once
// the turns of the other threads are over (or after the turn limit, kClockTurnLimitMs of real
// time, should one never end; then it says so on stderr, once): what they do then falls between
// the same two moves of the game on every run. Under the real clock a turn is always held and
// nothing waits.
class CClockTurn {
public:
    // Waiting for its first turn from now on; it is the turn of the thread that awaits it, which
    // may be started after it is made (so that no move is missed in between).
    CClockTurn();
    ~CClockTurn();
    CClockTurn(const CClockTurn&) = delete;
    CClockTurn& operator=(const CClockTurn&) = delete;

    // Whether the turn is held now, waiting at most maxRealUs of real time for one; false once
    // the turn was released, as the wait below.
    bool Await(std::int64_t maxRealUs);
    // Waits for the turn however long the clock stands: true once it is held, false once the
    // turn was released (at once, and at every later wait).
    bool Await();
    // Ends the waits for the turn, this one and all to come (the thread is asked to stop). Any
    // thread.
    void Release();
    // The thread has done what the clock allows: the turn goes, and the next move gives another.
    void End();

    struct TSlot;  // the clock's record of the turn

private:
    std::unique_ptr<TSlot> m_slot;
};
inline constexpr int kClockTurnLimitMs = 10'000;
// Sets the turn limit (tests shorten it).
void ClockSetTurnLimitMs(int limitMs);

// Today's date in the local time zone on the selected clock: the year (4 digits), the month
// (1-12) and the day of the month (1-31). Any thread.
void ClockLocalDate(int& year, int& month, int& day);

}  // namespace platform
