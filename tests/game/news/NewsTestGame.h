// The game object of the news suites: a test game whose save folder is a scratch directory, in the
// configuration the game runs in (double-resolution images, pixels released after upload).
#pragma once

#include <functional>
#include <string>

#include "NewsCacheBytes.h"
#include "game/news/NewsManager.h"
#include "game/news/ServerTime.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/TestTheGame.h"

class CNewsTestGame : public CTestTheGame {
public:
    CNewsTestGame() {
        m_RenderSwitches.m_bDoubleResolution = true;
        m_RenderSwitches.m_bReleasePixelsAfterUpload = true;
        (void)Init(320, 480);
    }
    CommonString GetSaveDirectory() override { return CommonString((m_Dir.root.string() + "/").c_str()); }
    std::string SavePath(const std::string& leaf) const { return m_Dir.Path(leaf); }

    CScratchDir m_Dir;
};

// The waits of the news suites are on the workers' runs, never on the clock: a run ends by itself
// once the fake web has answered (a download the fake holds is the test's own to let go), and the
// slideshow takes a known number of steps.

// Whether the feed worker that Init started has ended, once its run is over.
inline bool FeedWorkerEnded(CHollowfenNewsManager& news) {
    news.m_FeedDownloader.Join();
    return !news.m_bFeedThreadRunning;
}

// Whether the time fetch that UpdateTime started has ended, once its run is over.
inline bool FetchEnded(CHollowfenTime& time) {
    time.m_Thread.Join();
    return !time.IsUpdating();
}

// The slideshow's steps from a feed in hand to its current item on screen: one starts the
// pictures' download, one their decoding once it has ended, one uploads them once that has ended.
inline constexpr int kStepsToShowAnItem = 3;

// Steps the news engine with `step` until `done` holds, the workers a step started waited for
// before each look; at most `steps` steps. Whether it held.
inline bool WithinSteps(CHollowfenNewsManager& news, int steps, const std::function<void()>& step,
                        const std::function<bool()>& done) {
    for (int taken = 0;; ++taken) {
        news.m_FeedDownloader.Join();
        news.m_ItemDownloader.Join();
        news.m_ItemLoader.Join();
        if (done()) return true;
        if (taken == steps) return false;
        step();
    }
}
