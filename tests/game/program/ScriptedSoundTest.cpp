// A scripted run under the virtual clock is exact in its sound too: the same script run twice
// writes the same WAV file, byte for byte (the music of the start menu and the clicks of the
// buttons pressed), as it dumps the same frames and saves the same data.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(ScriptedSound, TwoRunsOfOneScriptWriteTheSameWavFile) {
    CScratchDir dir;
    // On the small display (a quarter of the default's size each way): the options opened and
    // closed twice from the start menu, each press with its click.
    std::ofstream(dir.root / "run.script") << "200 touch down 176 14\n202 touch up 176 14\n"
                                              "240 touch down 96 244\n242 touch up 96 244\n"
                                              "280 touch down 176 14\n282 touch up 176 14\n"
                                              "300 touch down 96 244\n302 touch up 96 244\n"
                                              "330 dump end.png\n";
    std::vector<Bytes> sounds, frames;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const fs::path saves = dir.root / run;
        programrun::WriteSeededPlayer(saves, [](TUserProfile&) {});
        const fs::path wav = dir.root / (std::string(run) + ".wav");
        int status = -1;
        const std::string output = RunToItsEnd(
            "the scripted sound run " + std::string(run) + " (340 frames)",
            "env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_DISPLAY_SIZE=192x320 COBBLE_CLOCK=virtual "
            "COBBLE_SOUND='wav:" +
                wav.string() + "' COBBLE_FRAMES=340 COBBLE_SCRIPT='" + dir.Path("run.script") + "' COBBLE_DUMP_DIR='" +
                saves.string() + "' COBBLE_SAVE_DIR='" + saves.string() + "' '" + COBBLE_GAME_PATH "' 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
        sounds.push_back(ReadFileBytes(wav));
        frames.push_back(ReadFileBytes(saves / "end.png"));
    }
    ASSERT_FALSE(frames[0].empty());
    EXPECT_TRUE(frames[0] == frames[1]) << "the frames are the same";
    // 340 frames of 15 ms at the least: 5.1 s, 244,800 stereo frames of 4 bytes.
    ASSERT_GT(sounds[0].size(), 44u + 4u * 244'800u);
    bool heard = false;
    for (std::size_t i = 44; i + 1 < sounds[0].size() && !heard; i += 2) heard = sounds[0][i] != 0 || sounds[0][i + 1] != 0;
    EXPECT_TRUE(heard) << "the run is not silent";
    EXPECT_EQ(sounds[0].size(), sounds[1].size());
    EXPECT_TRUE(sounds[0] == sounds[1]) << "the same script gave other sound";
}

}  // namespace
