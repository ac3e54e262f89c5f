#include "platform/Clock.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Read from the audio thread's pacing too, hence atomics.
std::atomic<ClockKind> g_kind{ClockKind::Real};
std::atomic<std::int64_t> g_virtualUs{0};

bool IsVirtual() { return g_kind.load() == ClockKind::Virtual; }

std::int64_t RealNowUs() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return static_cast<std::int64_t>(tv.tv_sec) * 1'000'000 + tv.tv_usec;
}

}  // namespace

struct CClockTurn::TSlot {
    std::thread::id owner;  // the thread that awaits it; none until it first does
    bool held = false;      // given by a move and not yet ended; the next move gives it when not
    bool released = false;  // its waits end without it
};

namespace {

std::mutex g_turnLock;
std::condition_variable g_turnChanged;
std::vector<CClockTurn::TSlot*> g_turnSlots;  // guarded by g_turnLock, as the slots are
int g_turnLimitMs = kClockTurnLimitMs;        // guarded by g_turnLock

// A move of the virtual clock: every turn not held is given, and the mover waits until the turns
// of other threads are over.
void MoveVirtualClock(std::int64_t deltaUs) {
    g_virtualUs.fetch_add(deltaUs);
    std::unique_lock<std::mutex> lock(g_turnLock);
    for (CClockTurn::TSlot* slot : g_turnSlots) slot->held = true;
    g_turnChanged.notify_all();
    const std::thread::id mover = std::this_thread::get_id();
    const bool over = g_turnChanged.wait_for(lock, std::chrono::milliseconds(g_turnLimitMs), [mover] {
        for (const CClockTurn::TSlot* slot : g_turnSlots)
            if (slot->held && !slot->released && slot->owner != mover) return false;
        return true;
    });
    static bool told = false;
    if (!over && !told) {
        told = true;
        std::fprintf(stderr,
                     "platform: a thread working at the virtual clock's pace did not end its turn in %d ms; the "
                     "clock goes on without waiting for it, and the run may not repeat exactly\n",
                     g_turnLimitMs);
    }
}

}  // namespace

CClockTurn::CClockTurn() : m_slot(std::make_unique<TSlot>()) {
    std::lock_guard<std::mutex> lock(g_turnLock);
    g_turnSlots.push_back(m_slot.get());
}

CClockTurn::~CClockTurn() {
    {
        std::lock_guard<std::mutex> lock(g_turnLock);
        g_turnSlots.erase(std::find(g_turnSlots.begin(), g_turnSlots.end(), m_slot.get()));
    }
    // A mover may be waiting for this turn to end.
    g_turnChanged.notify_all();
}

bool CClockTurn::Await(std::int64_t maxRealUs) {
    if (!IsVirtual()) return true;
    std::unique_lock<std::mutex> lock(g_turnLock);
    if (m_slot->owner == std::thread::id()) m_slot->owner = std::this_thread::get_id();
    g_turnChanged.wait_for(lock, std::chrono::microseconds(maxRealUs),
                           [this] { return m_slot->held || m_slot->released; });
    return m_slot->held && !m_slot->released;
}

bool CClockTurn::Await() {
    if (!IsVirtual()) return true;
    std::unique_lock<std::mutex> lock(g_turnLock);
    if (m_slot->owner == std::thread::id()) m_slot->owner = std::this_thread::get_id();
    g_turnChanged.wait(lock, [this] { return m_slot->held || m_slot->released; });
    return m_slot->held && !m_slot->released;
}

void CClockTurn::Release() {
    {
        std::lock_guard<std::mutex> lock(g_turnLock);
        m_slot->released = true;
    }
    g_turnChanged.notify_all();
}

void CClockTurn::End() {
    {
        std::lock_guard<std::mutex> lock(g_turnLock);
        m_slot->held = false;
    }
    g_turnChanged.notify_all();
}

void ClockSetTurnLimitMs(int limitMs) {
    std::lock_guard<std::mutex> lock(g_turnLock);
    g_turnLimitMs = limitMs;
}

void ClockUse(ClockKind kind, std::int64_t startUs) {
    g_virtualUs.store(startUs);
    g_kind.store(kind);
}

ClockKind ClockCurrentKind() { return g_kind.load(); }

std::int64_t ClockNowUs() { return g_kind.load() == ClockKind::Virtual ? g_virtualUs.load() : RealNowUs(); }

void ClockSleepUs(std::int64_t us) {
    if (us <= 0) return;
    if (IsVirtual()) {
        MoveVirtualClock(us);
        return;
    }
    ::usleep(static_cast<useconds_t>(us));
}

void ClockAdvanceUs(std::int64_t deltaUs) {
    if (IsVirtual()) MoveVirtualClock(deltaUs);
}

int ClockGetTimeOfDay(timeval* tv) {
    if (!tv) return -1;
    const std::int64_t now = ClockNowUs();
    tv->tv_sec = static_cast<time_t>(now / 1'000'000);
    tv->tv_usec = static_cast<suseconds_t>(now % 1'000'000);
    return 0;
}

int ClockUsleep(unsigned int us) {
    ClockSleepUs(us);
    return 0;
}

std::time_t ClockTime(std::time_t* out) {
    const std::time_t now = static_cast<std::time_t>(ClockNowUs() / 1'000'000);
    if (out) *out = now;
    return now;
}

void ClockLocalDate(int& year, int& month, int& day) {
    const std::time_t now = static_cast<std::time_t>(ClockNowUs() / 1'000'000);
    std::tm local{};
    // localtime_r: the news workers ask for the date too, and localtime's buffer is shared.
    if (localtime_r(&now, &local) == nullptr) {
        year = month = day = 0;
        return;
    }
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

}  // namespace platform
