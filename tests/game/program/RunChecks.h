#pragma once
// Checks of what a scripted run of the program left: the frames it dumped (how many pixels of a
// rectangle pass a colour test, which must lie in a range, so that a frame shows what a player
// would see there) and the player data it saved.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/progress/ApplicationData.h"
#include "testsupport/PngRead.h"

namespace runchecks {

// Logical pixels of the 320 x 533 screen of a 768 x 1280 display, as display pixels.
inline int D(double logical) { return static_cast<int>(logical * 2.4 + 0.5); }

using TPixelTest = std::function<bool(const std::vector<int>&)>;

inline bool Teal(const std::vector<int>& p) { return p[0] < 120 && p[1] > 120 && p[2] > 120; }
inline bool White(const std::vector<int>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
inline bool Green(const std::vector<int>& p) { return p[1] > 150 && p[0] < 150 && p[2] < 100; }
inline bool TitleYellow(const std::vector<int>& p) { return p[0] > 200 && p[1] > 170 && p[2] < 90; }
inline bool PureYellow(const std::vector<int>& p) { return p[0] > 240 && p[1] > 240 && p[2] < 30; }
inline bool Red(const std::vector<int>& p) { return p[0] > 180 && p[1] < 100 && p[2] < 100; }
// The blue of the boosts' buttons and bars, as lit on a screen.
inline bool ButtonBlue(const std::vector<int>& p) { return p[2] > 150 && p[0] < 90 && p[1] > 60 && p[1] < 170; }
// The award banner's dark wood, which the menus and shops show nowhere else.
inline bool BannerWood(const std::vector<int>& p) {
    return p[0] >= 35 && p[0] <= 85 && p[1] >= 20 && p[1] <= 60 && p[2] >= 12 && p[2] <= 42 && p[0] > p[1] &&
           p[1] > p[2];
}

struct TPixelCheck {
    const char* dump;
    int x0, y0, x1, y1;  // display pixels
    TPixelTest test;
    int atLeast, below;  // the count of passing pixels lies in [atLeast, below)
    const char* what;
};

// A check of a rectangle given in logical pixels.
inline TPixelCheck Logical(const char* dump, double x0, double y0, double x1, double y1, TPixelTest test, int atLeast,
                           int below, const char* what) {
    return {dump, D(x0), D(y0), D(x1), D(y1), std::move(test), atLeast, below, what};
}

// An input script written line by line; touches are given in logical pixels, for the default
// display unless `scale` gives the display pixels of a logical one for another.
struct TScript {
    std::string text;
    double scale = 2.4;
    void Line(int frame, const std::string& what) { text += std::to_string(frame) + " " + what + "\n"; }
    void Touch(int frame, const char* kind, double x, double y) {
        Line(frame, std::string("touch ") + kind + " " + std::to_string(static_cast<int>(x * scale + 0.5)) + " " +
                        std::to_string(static_cast<int>(y * scale + 0.5)));
    }
    void Tap(int frame, double x, double y) {
        Touch(frame, "down", x, y);
        Touch(frame + 2, "up", x, y);
    }
    void Dump(int frame, const char* name) { Line(frame, std::string("dump ") + name); }
};

// The swipes that play the first round of a first start (the name entry, the first arena pressed
// at frame 345, the tutorial's Play at frame 500, the virtual clock): each a path drawn from a
// marble to another of its colour with no marble of another colour near the way. The run draws
// the same random numbers every time, so the marbles stand where the swipes expect them.
struct TSwipe {
    int frame;
    int x0, y0, x1, y1;  // pixels of the default display: the marble the path starts on, the one it ends on
};
inline constexpr TSwipe kFirstRoundSwipes[] = {
    {600, 577, 337, 577, 1073}, {880, 80, 615, 272, 922},     {940, 647, 466, 695, 812},
    {1075, 224, 232, 323, 587}, {1180, 514, 1085, 389, 1190}, {1225, 254, 765, 696, 1022},
    {1270, 614, 417, 684, 561}, {1390, 191, 946, 537, 1187},  {1450, 350, 301, 654, 805},
};

// The swipes of the first round, each drawn in twelve even steps, at the script's display.
inline void AddFirstRoundSwipes(TScript& s) {
    constexpr int kSteps = 12;
    for (const TSwipe& w : kFirstRoundSwipes) {
        const auto at = [&w, &s](int k) {
            const double x = (w.x0 + (w.x1 - w.x0) * k / kSteps) / 2.4, y = (w.y0 + (w.y1 - w.y0) * k / kSteps) / 2.4;
            return std::to_string(static_cast<int>(x * s.scale + 0.5)) + " " +
                   std::to_string(static_cast<int>(y * s.scale + 0.5));
        };
        s.Line(w.frame, "touch down " + at(0));
        for (int k = 1; k <= kSteps; ++k) s.Line(w.frame + k, "touch move " + at(k));
        s.Line(w.frame + kSteps + 1, "touch up " + at(kSteps));
    }
}

inline int Count(const TPngPixels& png, const TPixelCheck& c) {
    int n = 0;
    for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x) n += c.test(png.At(x, y)) ? 1 : 0;
    return n;
}

// Each check on its dump in the folder, which must be width x height; output is the run's, shown
// when a dump is missing.
inline void ExpectPixels(const std::filesystem::path& folder, std::span<const TPixelCheck> checks, int width,
                         int height, const std::string& output) {
    for (const TPixelCheck& c : checks) {
        const TPngPixels png = ReadPngFile((folder / c.dump).string());
        ASSERT_TRUE(png.ok) << c.dump << " was not written\n" << output;
        ASSERT_EQ(png.width, width);
        ASSERT_EQ(png.height, height);
        const int n = Count(png, c);
        EXPECT_GE(n, c.atLeast) << c.dump << ": " << c.what;
        EXPECT_LT(n, c.below) << c.dump << ": " << c.what;
    }
}

// Reads the global.opt the run saved in the folder into data; fails the test when it is missing or
// does not read.
inline void ReadSavedPlayerData(const std::filesystem::path& saves, CApplicationData& data) {
    std::ifstream in(saves / "global.opt", std::ios::binary);
    ASSERT_TRUE(in.good()) << "no global.opt in " << saves;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(data.ReadAppDataFromBytes(bytes, "global.opt"), 1);
}

}  // namespace runchecks
