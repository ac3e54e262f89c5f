// The real program on hostile input, as a player's machine could give it: paks that are damaged,
// cut short or missing, and save folders whose player data cannot be read, is damaged twice in a
// row, or cannot be kept aside. Each run is a child process, headless, under the virtual clock;
// its peak memory comes from the kernel's accounting of the child (wait4).
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "ReleaseTreeCases.h"
#include "game/progress/ApplicationData.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The peak a hostile run may reach. The sanitizer builds keep shadow memory and a quarantine of
// freed blocks, so the bound holds for the program as players run it.
constexpr long kPeakLimitKb = 200 * 1024;
#ifdef COBBLE_SANITIZED_BUILD
constexpr bool kPeakIsMeaningful = false;
#else
constexpr bool kPeakIsMeaningful = true;
#endif
// The rows of the damage table the game plays, into a round or a yard or beside the pak as built,
// run the program for minutes under the sanitizers, as the roads' own tests do: the sanitizer
// trees hold the readers to the rows the start-up refuses and leave the rest to the release tree.
#ifdef COBBLE_SANITIZED_BUILD
constexpr bool kPlayRowsRun = false;
#else
constexpr bool kPlayRowsRun = true;
#endif

struct TRun {
    int status = -1;  // exit status, or -1 when it did not exit (killed, timed out)
    std::string output;
    long peakKb = 0;
};

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Runs argv (prefix, then the program) headless with the game's test settings and `extra`
// NAME=value pairs, its output into `log`. The run ends by its own promise: the navigator's exit
// after `frames` frames (COBBLE_FRAMES), or sooner; one that hangs is ended by the harness's
// timeout, and dies with this test program. None of these runs is about the
// display: they draw on a small one, 192 x 320, where the intro before a refusal costs a sixteenth
// of the default display's pixels.
TRun RunGame(const std::vector<std::string>& argv, const fs::path& saves, int frames,
             const std::vector<std::string>& extra, const fs::path& log) {
    std::vector<std::string> env = {"COBBLE_DISPLAY=headless",
                                    "COBBLE_DISPLAY_SIZE=192x320",
                                    "COBBLE_CLOCK=virtual",
                                    "COBBLE_SOUND=null",
                                    "COBBLE_FRAMES=" + std::to_string(frames),
                                    "COBBLE_SAVE_DIR=" + saves.string()};
    // A setting given in extra takes the place of the default of the same name.
    for (const std::string& setting : extra) {
        const std::string key = setting.substr(0, setting.find('=') + 1);
        std::erase_if(env, [&key](const std::string& mine) { return mine.starts_with(key); });
        env.push_back(setting);
    }
    const auto named = [&env](const char* entry) {
        const std::string text(entry);
        const std::string key = text.substr(0, text.find('='));
        if (key == "DISPLAY") return true;
        for (const std::string& mine : env)
            if (mine.compare(0, key.size() + 1, key + "=") == 0) return true;
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (!named(*e)) env.emplace_back(*e);
    std::vector<char*> envp, args;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (std::string& s : argvCopy) args.push_back(s.data());
    args.push_back(nullptr);

    TRun run;
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return run;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    if (child < 0) return run;
    SayWhatRunsToItsEnd("the program logging to " + log.string() + " (its refusal, or " + std::to_string(frames) +
                        " frames)");
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// What the game said it refused: the text after the last "failed: " of its first line that tells a
// failure (the start-up, a loader's step, a screen asked for by a message), or empty when none did.
std::string GameFailure(const std::string& output) {
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with("game: ")) continue;
        if (const std::size_t failed = line.rfind("failed: "); failed != std::string::npos)
            return line.substr(failed + 8);
        if (line.starts_with("game: message ")) return line.substr(line.find(": ", 14) + 2);
    }
    return {};
}

// What the content checker said of a pak: its status and its first finding without its place
// (or, when it could not read the pak, its words for that).
struct TCheck {
    int status = -1;
    std::string output;
    std::string first;
};

TCheck CheckPak(const fs::path& pak) {
    TCheck check;
    // The command README.md gives, which checks the whole pak; a pak built for an earlier phase names it.
    const std::string phase = COBBLE_CONTENT_PHASE;
    check.output = RunCommand("'" COBBLE_CONTENTCHECK_PATH "' --pak '" + pak.string() + "' --refs '" COBBLE_CODE_REFS
                                  "'" + (phase == "D" ? std::string() : " --phase " + phase) + " 2>&1",
                              &check.status);
    const std::string start = "the game's start-up: ", unread = "contentcheck: ";
    for (std::size_t at = 0; at < check.output.size();) {
        const std::size_t end = std::min(check.output.find('\n', at), check.output.size());
        const std::string line = check.output.substr(at, end - at);
        at = end + 1;
        if (line.starts_with(start)) return check.first = line.substr(start.size()), check;
        if (line.starts_with(unread) && check.status == 2) return check.first = line.substr(unread.size()), check;
        // A finding of what the game checks later: "where: what".
        if (check.first.empty() && line.find(": ") != std::string::npos && !line.starts_with("contentcheck: ") &&
            !line.starts_with("sprites: ") && !line.starts_with("image: ") && !line.starts_with("audio: ") &&
            !line.starts_with("font: ") && !line.starts_with("particles: ") && !line.starts_with("ui: ") &&
            !line.starts_with("pak: "))
            check.first = line.substr(line.find(": ") + 2);
    }
    return check;
}

// The tally of the damaged paks the game and the checker were both run on.
struct TAgreement {
    int cases = 0;
    int bothRefuse = 0;  // the game's start-up and the checker, in the same words
    int bothAccept = 0;
    int disagree = 0;
};
TAgreement g_Agreement;

class CAgreementReport : public ::testing::Environment {
public:
    void TearDown() override {
        if (g_Agreement.cases == 0) return;
        std::printf("[ agree    ] %d damaged paks: %d refused by both in the same words at start-up, %d accepted by "
                    "both, %d disagreements\n",
                    g_Agreement.cases, g_Agreement.bothRefuse, g_Agreement.bothAccept, g_Agreement.disagree);
    }
};
const ::testing::Environment* const g_AgreementReport = ::testing::AddGlobalTestEnvironment(new CAgreementReport);

// What the checker must say of a line the game's output holds: the failure after its "failed: "
// (which the checker tells after "the game's start-up: "), a reader's own line as it stands (the
// checker runs the same readers); nothing for the game's own words around a failure.
std::string CheckerWordsOf(const std::string& told) {
    const std::size_t failed = told.rfind("failed: ");
    if (failed != std::string::npos) return told.substr(failed + 8);
    return told.starts_with("game: ") ? std::string() : told;
}

// The checker on the pak the game ran beside, held to the same table as the game: what the game
// refused, the checker refuses, its output holding each line of `told` the checker must say too;
// a pak the game started on, the checker passes.
void ExpectCheckerAgrees(const fs::path& pak, const TRun& game, const char* why,
                         const std::vector<std::string>& told = {}) {
    const TCheck check = CheckPak(pak);
    ++g_Agreement.cases;
    bool agrees = false;
    if (game.status == 0) {
        agrees = check.status == 0;
        EXPECT_EQ(check.status, 0) << why << ": the game started; the checker says\n" << check.output;
        g_Agreement.bothAccept += agrees ? 1 : 0;
    } else {
        const std::string failure = GameFailure(game.output);
        agrees = check.status != 0 && !check.first.empty() && game.output.find(check.first) != std::string::npos;
        EXPECT_TRUE(agrees) << why << ": the game refused with \"" << failure << "\"; the checker (status "
                            << check.status << ") says \"" << check.first << "\"\n"
                            << check.output;
        for (const std::string& line : told) {
            const std::string words = CheckerWordsOf(line);
            if (words.empty()) continue;
            const bool said = check.output.find(words) != std::string::npos;
            EXPECT_TRUE(said) << why << ": the checker does not say \"" << words << "\"\n" << check.output;
            agrees = agrees && said;
        }
        g_Agreement.bothRefuse += agrees ? 1 : 0;
    }
    g_Agreement.disagree += agrees ? 0 : 1;
    std::printf("[ agree    ] %-52s game %d, checker %d: %s\n", why, game.status, check.status,
                agrees ? "agree" : "DISAGREE");
}

// What a root run needs in front of the program so that file permissions hold for it: without
// the capabilities that override them, root meets "permission denied" as a player does.
std::vector<std::string> WithoutPermissionOverride() {
    if (::geteuid() != 0) return {};
    return {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
            "--bounding-set=-dac_override,-dac_read_search", "--"};
}

class HostilePak : public ::testing::Test {
protected:
    // Each run's peak memory is held to a bound the sanitizers' own memory hides.
    void SetUp() override { COBBLE_LEFT_TO_THE_RELEASE_TREE("the release tree measures each hostile run's peak memory"); }
    // The program beside a pak made by the script in `mode` ("" for no pak at all).
    void Prepare(const std::string& mode) {
        fs::create_directories(assets);
        fs::copy_file(COBBLE_GAME_PATH, program);
        if (mode.empty()) return;
        int status = -1;
        const std::string made = RunCommand("'" COBBLE_PYTHON "' '" COBBLE_HOSTILE_PAK_SCRIPT "' '" COBBLE_BUILT_PAK
                                            "' '" + pak.string() + "' " + mode + " 2>&1",
                                            &status);
        ASSERT_EQ(status, 0) << made;
    }
    TRun Run() { return RunGame({program.string()}, dir.root / "saves", 2000, {}, dir.root / "run.log"); }
    // The program beside the pak of `mode` ends with status 1, saying each of `told` once, within
    // the peak memory a hostile run may reach.
    void ExpectStatusOneSaying(const std::string& mode, const std::vector<std::string>& told, const char* why) {
        SCOPED_TRACE(why);
        fs::remove_all(dir.root);
        Prepare(mode);
        const TRun run = Run();
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& line : told) {
            EXPECT_EQ(Occurrences(run.output, line), 1) << line << "\n" << run.output;
        }
        std::printf("[ hostile  ] %-52s status %d, peak %ld KB\n", why, run.status, run.peakKb);
        if (kPeakIsMeaningful) {
            EXPECT_LT(run.peakKb, kPeakLimitKb);
        }
        ExpectCheckerAgrees(pak, run, why, told);
    }

    struct TCase {
        std::string mode;               // the script's arguments after SOURCE DEST
        std::vector<std::string> told;  // each once
        const char* why;
    };
    // The program beside the pak the case makes ends with status 1, tells each line once and
    // stays within its memory.
    void ExpectRefused(const TCase& c) {
        SCOPED_TRACE(c.why);
        fs::remove_all(dir.root);
        Prepare(c.mode);
        const TRun run = Run();
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& line : c.told) {
            EXPECT_EQ(Occurrences(run.output, line), 1) << line << "\n" << run.output;
        }
        std::printf("[ hostile  ] %-36s status %d, peak %ld KB\n", c.why, run.status, run.peakKb);
        if (kPeakIsMeaningful) {
            EXPECT_LT(run.peakKb, kPeakLimitKb);
        }
        ExpectCheckerAgrees(pak, run, c.why, c.told);
    }

    CScratchDir dir;
    fs::path program = dir.root / "cobblebrooks";
    fs::path assets = dir.root / "app" / "native" / "assets";
    fs::path pak = assets / "_game_bb.pak";
};

TEST_F(HostilePak, EachEndsWithStatusOneAndNamesTheMemberOrThePakAndWhy) {
    const std::string pakPath = pak.string();
    const TCase cases[] = {
        {"frames",
         {"sprites: ui\\ui_sprites.txt:", "set AchAwarded: 2000000000 frames, more than the 4096 a set may have",
          // The step count runs over every declared sprite set, so it grows with the content.
          "game: start-up loader: loading step 49 of ", " failed: the sprite set AchAwarded (ui\\ui_sprites.txt:",
          "): its 2000000000 frames are more than the 4096 a set may have"},
         "a sprite set claims 2,000,000,000 frames"},
        {"crc",
         {"pak: " + pakPath + ": i_vga\\fonts\\sans_b13_rgba.png: CRC-32 mismatch",
          "failed: ui\\ui_iphone\\game_styles.txt:7: the font FontSmall (fonts\\sans_b13.fdb): the font file "
          "i_vga\\fonts\\sans_b13.fdb with its glyph image"},
         "a font's glyph image has a bad CRC"},
        {"truncate",
         {"game: start-up failed: the resource pak " + pakPath +
          " is truncated or no pak: its last 22 bytes are no zip end record"},
         "the pak is cut in half"},
        // The step numbers of the loader grow with the content: the member and its fault are what count.
        {"garble 'Data\\bird_sounds.txt'",
         {"game: start-up failed: Data\\bird_sounds.txt: no bird record (a line \"bird = name\", its calls, \"end\")"},
         "the bird sounds are garbage"},
        {"cut 'Data\\arenas.txt'",
         {" failed: Data\\arenas.txt: the file ends inside the record of the arena arena1 (no \"end\"): it is cut "
          "short"},
         "the arena table is cut in half"},
        {"garble 'Data\\miniquests.txt'",
         {" failed: Data\\miniquests.txt: set 1 is not the quests of the yard yard1 (quests_for_yard = yard1)"},
         "the quest table is garbage"},
        {"cut 'Data\\addcoins.txt'",
         {" failed: Data\\addcoins.txt: the file ends inside the record of the purchase coins_sack (no \"end\"): it is "
          "cut short"},
         "the coin table is cut in half"},
        // Where a member is cut depends on the content: the member, the fault and the kind of
        // block the cut fell in are what count.
        {"remove 'Data\\sfx.txt'",
         {"game: start-up failed: the sound table: Data\\sfx.txt: cannot be opened or read in the paks"},
         "the sound table is missing"},
        {"garble 'Data\\sfx.txt'",
         {"game: start-up failed: the sound table: Data\\sfx.txt is damaged: no effect (\"sfx = NAME\" up to \"end\"): "
          "the file is empty or not a sound table"},
         "the sound table is garbage"},
        {"cut 'Data\\sfx.txt'",
         {"game: start-up failed: the sound table: Data\\sfx.txt is damaged: the file ends inside the block of the "
          "effect "},
         "the sound table is cut in half"},
        {"remove 'Lang\\texts.csv'",
         {"game: start-up failed: Lang\\texts.csv: the text table cannot be opened or read in the paks"},
         "the text table is missing"},
        {"garble 'Lang\\texts.csv'",
         {"game: start-up failed: Lang\\texts.csv is damaged: no language id in its first row: the file is empty or "
          "not a text table"},
         "the text table is garbage"},
        {"cut 'Lang\\texts.csv'",
         {"game: start-up failed: Lang\\texts.csv is damaged: its last row ends without a line break: the file is cut "
          "short"},
         "the text table is cut in half"},
        {"cut 'ui\\ui_iphone\\ui_main.txt'",
         {"ui: ui\\ui_iphone\\ui_main.txt is damaged: the file ends inside the block of the widget ",
          " failed: ui\\ui_iphone\\ui_main.txt cannot be read"},
         "the template file is cut in half"},
        {"garble 'ui\\ui_iphone\\game_styles.txt'",
         {"game: start-up failed: ui\\ui_iphone\\game_styles.txt is damaged: no font record (\"font = ID\" up to "
          "\"end\"): the file is empty or not a style table"},
         "the style table is garbage"},
        {"cut 'ui\\ui_iphone\\game_styles.txt'",
         {"game: start-up failed: ui\\ui_iphone\\game_styles.txt is damaged: the file ends inside the block of the "
          "font "},
         "the style table is cut in half"},
        {"garble 'ui\\ui_sprites.txt'",
         {"sprites: ui\\ui_sprites.txt is damaged: not a sprite-set description: none of its ",
          "game: start-up failed: the UI sprite sets: ui\\ui_sprites.txt"},
         "the UI sprite sets are garbage"},
        {"cut 'ui\\ui_sprites.txt'",
         {"sprites: ui\\ui_sprites.txt is damaged: the file ends inside the block of set ",
          "game: start-up failed: the UI sprite sets: ui\\ui_sprites.txt"},
         "the UI sprite sets are cut in half"},
        {"garble 'ui\\farm_obj_sprites.txt'",
         {"sprites: ui\\farm_obj_sprites.txt is damaged: not a sprite-set description: none of its ",
          " failed: the sprite-set file ui\\farm_obj_sprites.txt"},
         "the yard objects' sprite sets are garbage"},
        {"cut 'ui\\farm_obj_sprites.txt'",
         {"sprites: ui\\farm_obj_sprites.txt is damaged: the file ends inside the block of set ",
          " failed: the sprite-set file ui\\farm_obj_sprites.txt"},
         "the yard objects' sprite sets are cut in half"},
        {"cut 'Data\\yard1_objects.txt'",
         {" failed: Data\\yard1_objects.txt: the file ends inside the block of the object "},
         "the first yard's objects are cut in half"},
    };
    for (const TCase& c : cases) ExpectRefused(c);
}

// The engine's readers of content: the sprite tables and the skins the template names in them,
// the fonts' metrics, the text table and the texts the code and the template ask for, the sounds
// and the music, and the pak itself. Each damage ends the start-up with status 1, told once,
// naming the member to mend and what is wrong with it. Step and line numbers move with the
// content: the member and its fault are what count.
struct THostileCase {
    std::string mode;
    std::vector<std::string> told;  // each once
    const char* why;
};

TEST_F(HostilePak, DamagedSpriteTablesAndSkinsEndWithStatusOneNamingTheMember) {
    const THostileCase cases[] = {
        {"empty 'ui\\ui_sprites2.txt'",
         {"sprites: ui\\ui_sprites2.txt is damaged: it is empty (0 bytes, no line), so it declares no sprite set",
          "game: start-up failed: the UI sprite sets: ui\\ui_sprites2.txt"},
         "a UI sprite table of 0 bytes"},
        {"empty 'ui\\chicken_sprites.txt'",
         {"sprites: ui\\chicken_sprites.txt is damaged: it is empty (0 bytes, no line), so it declares no sprite set",
          " failed: the sprite-set file ui\\chicken_sprites.txt"},
         "the birds' sprite table of 0 bytes"},
        {"cut 'ui\\chicken_sprites.txt'",
         {"sprites: ui\\chicken_sprites.txt is damaged: its last line (line ",
          ") opens no set and ends without a line break: it is cut short",
          " failed: the sprite-set file ui\\chicken_sprites.txt"},
         "the birds' sprite table cut in half, in the word that opens its next set"},
        {"replace 'ui\\ui_sprites2.txt' 'set = btn_green_l' 'set = btn_green_large'",
         {" failed: ui\\ui_iphone\\ui_main.txt: the widget btn_Play names the sprite set btn_green_l (its set), "
          "which no sprite table declares"},
         "the Play button's skin renamed in its table"},
        {"replace 'ui\\ui_iphone\\ui_main.txt' 'set = \"btn_green_l\"' 'set = \"btn_green_xl\"'",
         {" failed: ui\\ui_iphone\\ui_main.txt: the widget btn_Play names the sprite set btn_green_xl (its set), "
          "which no sprite table declares"},
         "the template names a skin no table has"},
        {"replace 'ui\\game_sprites.txt' 'set = Dot' 'set = Spot'",
         {" failed: no sprite table declares the sprite set Dot, which the game asks for"},
         "a set the code draws renamed in its table"},
        {"garble 'i_vga\\sprites\\ui\\btn_green_l.png'",
         {"image: i_vga\\sprites\\ui\\btn_green_l.png: PNG error: ",
          " failed: the sprite set btn_green_l (ui\\ui_sprites2.txt:",
          "): its image i_vga\\sprites\\ui\\btn_green_l.png does not load, or does not cut into 2 frames of 2 a row"},
         "a skin's picture is garbage"},
        {"remove 'i_vga\\sprites\\ui\\btn_green_l.png'",
         {" failed: the sprite set btn_green_l (ui\\ui_sprites2.txt:",
          "): its image i_vga\\sprites\\ui\\btn_green_l is missing from the paks"},
         "a skin's picture is missing"},
    };
    for (const THostileCase& c : cases) ExpectStatusOneSaying(c.mode, c.told, c.why);
}

TEST_F(HostilePak, DamagedFontsAndTextsEndWithStatusOneNamingTheMember) {
    const THostileCase cases[] = {
        {"cut 'i_vga\\fonts\\sans_b16.fdb'",
         {"font: i_vga\\fonts\\sans_b16.fdb is damaged: its width table ends after 1346 of its 2688 bytes (112 of "
          "the 224 codes whole): the file is cut short",
          " failed: ui\\ui_iphone\\game_styles.txt:24: the font FontCoins (fonts\\sans_b16.fdb): the font file "
          "i_vga\\fonts\\sans_b16.fdb with its glyph image i_vga\\fonts\\sans_b16_rgba.png does not load"},
         "a font's metrics cut in half"},
        {"garble 'i_vga\\fonts\\sans_b13.fdb'",
         {"font: i_vga\\fonts\\sans_b13.fdb is damaged: its width table ends after 112 of its 2688 bytes",
          " failed: ui\\ui_iphone\\game_styles.txt:7: the font FontSmall (fonts\\sans_b13.fdb): the font file "
          "i_vga\\fonts\\sans_b13.fdb with its glyph image "
          "i_vga\\fonts\\sans_b13_rgba.png does not load"},
         "a font's metrics are garbage"},
        {"fdbinset 'i_vga\\fonts\\sans_b13.fdb'",
         {"font: i_vga\\fonts\\sans_b13.fdb is damaged: its vertical inset is 2000000000 quarter pixels, beyond the "
          "1000 a line may have",
          " failed: ui\\ui_iphone\\game_styles.txt:7: the font FontSmall (fonts\\sans_b13.fdb): the font file "
          "i_vga\\fonts\\sans_b13.fdb with its glyph image "
          "i_vga\\fonts\\sans_b13_rgba.png does not load"},
         "a font's metrics claim an absurd line height"},
        {"replace 'Lang\\texts.csv' '\"Phew, that was close!\"' '\"Phew, that was close!'",
         {"game: start-up failed: Lang\\texts.csv is damaged: the quoted cell opened on line ",
          " (in the row of ID_LuckyPassDesc1) runs over "},
         "an unclosed quote in the text table"},
        {"replace 'Lang\\texts.csv' 'ID_LevelNum,' 'ID_LevelNumber,'",
         {" failed: Lang\\texts.csv has no text for the key ID_LevelNum, which the game asks for"},
         "the round's level caption missing from the text table"},
        {"replace 'Lang\\texts.csv' 'ID_UI_PLAY,' 'ID_UI_PLAYING,'",
         {" failed: ui\\ui_iphone\\ui_main.txt: the widget btn_Play asks for the text ID_UI_PLAY, which "
          "Lang\\texts.csv lacks"},
         "a text the template asks for missing from the text table"},
    };
    for (const THostileCase& c : cases) ExpectStatusOneSaying(c.mode, c.told, c.why);
}

TEST_F(HostilePak, DamagedSoundsAndTwinMembersEndWithStatusOneNamingTheMember) {
    const std::string pakPath = pak.string();
    const THostileCase cases[] = {
        {"twin 'Lang\\texts.csv'",
         {"game: start-up failed: the resource pak " + pakPath +
          " is damaged: the member Lang\\texts.csv is given twice, at entry "},
         "two text tables in the pak"},
        {"wavclaim 'Sound_BB\\sfx_pop.wav'",
         {"audio: Sound_BB\\sfx_pop.wav: its data chunk claims 14232 bytes, but only 6616 follow its header: the file "
          "is cut short",
          "(sfx_pop.wav, named in Data\\sfx.txt): the sound file Sound_BB\\sfx_pop.wav cannot be loaded"},
         "a sound's data chunk claims more than the member holds"},
        {"empty 'Sound_BB\\sfx_pop.wav'",
         {"audio: Sound_BB\\sfx_pop.wav: is empty: no RIFF WAVE file",
          "(sfx_pop.wav, named in Data\\sfx.txt): the sound file Sound_BB\\sfx_pop.wav cannot be loaded"},
         "a sound of 0 bytes"},
        {"cut 'Sound_BB\\startmenu.ogg'",
         {"audio: Sound_BB\\startmenu.ogg: its last Ogg page is cut short",
          " failed: the music Sound_BB\\startmenu.ogg"},
         "a music track cut in half"},
        {"deflate 'Sound_BB\\startmenu.ogg'",
         {"pak: " + pakPath +
              ": Sound_BB\\startmenu.ogg: is compressed (method 8), but it is read in place, which only a stored "
              "member (method 0) can be",
          " failed: the music Sound_BB\\startmenu.ogg"},
         "a music track stored deflated"},
    };
    for (const THostileCase& c : cases) ExpectStatusOneSaying(c.mode, c.told, c.why);
}

// Content whose every byte decodes but whose parts do not hold together: a template that holds
// itself or names what is not there, a font picture that does not fit its metrics, effect values
// of the wrong type or range, a name given twice in a table, sprite numbers that are none. Each
// ends the start-up with status 1, naming the member, the line or record, and what is wrong.
TEST_F(HostilePak, ContentThatDoesNotHoldTogetherEndsWithStatusOneNamingTheMember) {
    const std::string kTemplate = "'ui\\ui_iphone\\ui_main.txt'";
    const std::string kTemplateRefused = " failed: ui\\ui_iphone\\ui_main.txt cannot be read";
    const std::string kMenu = "'dialog = \"dlg_StartMenuRoot\"\\n    child = \"btn_sm_quit\"'";
    const std::string kFont =
        " failed: ui\\ui_iphone\\game_styles.txt:7: the font FontSmall (fonts\\sans_b13.fdb): the font file "
        "i_vga\\fonts\\sans_b13.fdb with its glyph image "
        "i_vga\\fonts\\sans_b13_rgba.png does not load";
    const std::string kLogo = "'Effects\\startmenulogo.pfd'";
    const std::string kLogoRefused = " failed: the effect Effects\\startmenulogo.pfd";
    const THostileCase cases[] = {
        {"replace " + kTemplate + " " + kMenu + " 'dialog = \"dlg_StartMenuRoot\"\\n    child = \"dlg_StartMenuRoot\"'",
         {"the dialog dlg_StartMenuRoot holds itself (dlg_StartMenuRoot > dlg_StartMenuRoot): building it would never "
          "end",
          kTemplateRefused},
         "a dialog whose child is itself"},
        {"replace " + kTemplate + " " + kMenu +
             " 'dialog = \"dlg_loop\"\\n    child = \"dlg_StartMenuRoot\"\\n    end\\nend\\n"
             "dialog = \"dlg_StartMenuRoot\"\\n    child = \"dlg_loop\"'",
         {"holds itself (", "dlg_StartMenuRoot > dlg_loop > dlg_StartMenuRoot", kTemplateRefused},
         "two dialogs that hold each other"},
        {"chain 10000",
         {"the dialog root_START_MENU nests 10003 records deep (", kTemplateRefused},
         "a chain of dialogs 10,000 deep"},
        // References to nothing are told by the start-up check of the content.
        {"replace " + kTemplate + " 'child = \"btn_Play\"' 'child = \"btn_Plya\"'",
         {" failed: ui\\ui_iphone\\ui_main.txt:",
          ": the dialog dlg_StartMenuRoot places the child btn_Plya, which is no record of the template"},
         "a child naming no record"},
        {"replace " + kTemplate + " '\"acn_options_2_sound\"' '\"acn_options_2_sund\"'",
         {" failed: ui\\ui_iphone\\ui_main.txt:",
          ": the dialog root_START_MENU binds onCommand btn_sm_options to the action acn_options_2_sund, which is no "
          "action of the template"},
         "an onCommand naming no action"},
        {"replace " + kTemplate +
             " 'txtid = ID_UI_PLAY\\n    style = st_button' 'txtid = ID_UI_PLAY\\n    style = st_buton'",
         {" failed: ui\\ui_iphone\\ui_main.txt:",
          ": the widget btn_Play has the style st_buton, which the style table "
          "does not declare"},
         "a style no style table declares"},
        {"replace " + kTemplate +
             " 'button = \"btn_Play\"\\n' 'button = \"btn_Play\"\\n    set = \"btn_small\"\\nend\\n"
             "button = \"btn_Play\"\\n'",
         {"the record btn_Play is given twice, on lines ", ": only the first would ever be built",
          kTemplateRefused},
         "two records of one name"},
        {"replace " + kTemplate + " 'button = \"btn_Play\"' 'buton = \"btn_Play\"'",
         {"\"buton = btn_Play\": \"buton\" is no widget type (root, image, text, button, dialog, ", kTemplateRefused},
         "an unknown widget type word"},
        {"replace 'ui\\ui_iphone\\game_styles.txt' 'style = st_button' 'style = st_normal'",
         {" failed: ui\\ui_iphone\\game_styles.txt is damaged: the style st_normal is given twice, on lines "},
         "a style named twice"},
        {"png 'i_vga\\fonts\\sans_b13_rgba.png' 8 8",
         {"font: i_vga\\fonts\\sans_b13.fdb does not fit its picture i_vga\\fonts\\sans_b13_rgba.png: the glyph of "
          "code ",
          "the 8 x 8 picture gives its 16 columns cells of ", kFont},
         "a font picture of 8 x 8"},
        {"png 'i_vga\\fonts\\sans_b13_rgba.png' 100 30",
         {"font: i_vga\\fonts\\sans_b13.fdb does not fit its picture i_vga\\fonts\\sans_b13_rgba.png: ", kFont},
         "a font picture of 100 x 30"},
        {"png 'i_vga\\fonts\\sans_b13_rgba.png' 40 600",
         {"font: i_vga\\fonts\\sans_b13.fdb does not fit its picture i_vga\\fonts\\sans_b13_rgba.png: ", kFont},
         "a font picture of 40 x 600"},
        {"fdbzero 'i_vga\\fonts\\sans_b13.fdb'",
         {"font: i_vga\\fonts\\sans_b13.fdb is damaged: none of its ",
          " glyphs has a width (B), so every text is blank", kFont},
         "a font whose widths are all 0"},
        {"replace " + kLogo + " 'ParticleSizeStart = 0.3' 'ParticleSizeStart = 40000'",
         {"particles: Effects\\startmenulogo.pfd:12: ParticleSizeStart = 40000: 40000 is outside 0 to 16",
          kLogoRefused},
         "an effect's start size of 40000"},
        {"replace " + kLogo + " 'MaxParticles = 120' 'MaxParticles = many'",
         {"particles: Effects\\startmenulogo.pfd:17: MaxParticles = many: \"many\" is not a whole number",
          kLogoRefused},
         "an effect's particle count that is a word"},
        {"replace " + kLogo + " 'ParticleLifeMax = 1.0' 'ParticleLifeMax = long'",
         {"particles: Effects\\startmenulogo.pfd:7: ParticleLifeMax = long: \"long\" is not a number", kLogoRefused},
         "an effect's life that is a word"},
        {"replace " + kLogo + " 'ParticleSizeStart = 0.3' 'ParticleSizeStrat = 0.3'",
         {"particles: Effects\\startmenulogo.pfd:12: ParticleSizeStrat = 0.3: \"ParticleSizeStrat\" is no effect key",
          kLogoRefused},
         "a misspelt effect key"},
        {"replace 'Lang\\texts.csv' 'ID_UI_PLAY,Play\\n' 'ID_UI_PLAY,Play\\nID_UI_PLAY,Quests\\n'",
         {"game: start-up failed: Lang\\texts.csv is damaged: the key ID_UI_PLAY is given twice, on lines "},
         "a text key with two rows"},
        {"replace 'ui\\ui_sprites2.txt' 'set = btn_green_m\\n' 'set = btn_green_l\\nend\\nset = btn_green_m\\n'",
         {"sprites: ui\\ui_sprites2.txt:",
          ": the set btn_green_l is given twice, at ui\\ui_sprites2.txt:",
          "game: start-up failed: the UI sprite sets: ui\\ui_sprites2.txt"},
         "a sprite set declared twice"},
        {"replace 'Data\\sfx.txt' 'sfx = SFX_BUTTON_PRESSED\\n' 'sfx = SFX_BUTTON_PRESSED\\nfile = "
         "sfx_button.wav\\nend\\n"
         "sfx = SFX_BUTTON_PRESSED\\n'",
         {"game: start-up failed: the sound table: Data\\sfx.txt:",
          ": sfx = SFX_BUTTON_PRESSED: the effect SFX_BUTTON_PRESSED is given twice, on lines "},
         "a sound effect declared twice"},
    };
    for (const THostileCase& c : cases) ExpectStatusOneSaying(c.mode, c.told, c.why);
}

// The numbers of the template and the style table go through the typed reads of every data file:
// each value outside the range its key declares ends the start-up with status 1, naming the
// member, the line, the key and the value, within the memory every hostile run keeps; so does a
// template larger than any the game has, refused before it is parsed. (Line numbers move with the
// content: the member and its fault are what count.)
TEST_F(HostilePak, TemplateAndStyleNumbersOutsideTheirRangeEndWithStatusOneNamingTheLine) {
    const std::string kTemplate = "'ui\\ui_iphone\\ui_main.txt'";
    const std::string kAt = "ui: ui\\ui_iphone\\ui_main.txt:";
    const std::string kRefused = " failed: ui\\ui_iphone\\ui_main.txt cannot be read";
    const std::string kPause = "dialog = \"dlg_pause\"\\n    background = \"tbg_panel\"\\n    bgCenterTiles";
    const std::string kPauseAction =
        "createV2 = \"dlg_pause\", 0, 0, center, center, center, center, 1, 0, 0.25, 1, 0.2";
    const std::string kStyles = "'ui\\ui_iphone\\game_styles.txt'";
    const std::string kStylesAt = "game: start-up failed: ui\\ui_iphone\\game_styles.txt:";
    const TCase cases[] = {
        {"replace " + kTemplate +
             " 'child = \"btn_Play\"\\n        position = centered, -180' 'child = "
             "\"btn_Play\"\\n        position = centered, 30000'",
         {kAt, ": position = centered, 30000: 30000 is outside -800 to 800", kRefused},
         "the Play button at a huge position"},
        {"replace " + kTemplate + " 'in = 0, 0.25' 'in = 30000, 0.25'",
         {kAt, ": in = 30000, 0.25: 30000 is outside 0 to 5", kRefused},
         "a huge fade delay"},
        {"replace " + kTemplate + " '" + kPause + "X = 15' '" + kPause + "X = 255'",
         {kAt, ": bgCenterTilesX = 255: 255 is outside 0 to 48", kRefused},
         "the pause panel's centre tiles at 255"},
        {"replace " + kTemplate + " '" + kPause + "X = 15\\n    bgCenterTilesY = 14' '" + kPause +
             "X = 15\\n    bgCenterTilesY = -1'",
         {kAt, ": bgCenterTilesY = -1: -1 is outside 0 to 48", kRefused},
         "the pause panel's centre tiles at -1"},
        {"replace " + kTemplate + " '" + kPause + "X = 15' '" + kPause + "X = 70000'",
         {kAt, ": bgCenterTilesX = 70000: 70000 is outside 0 to 48", kRefused},
         "the pause panel's centre tiles at 70,000"},
        {"replace " + kTemplate + " '" + kPauseAction +
             "' 'createV2 = \"dlg_pause\", 0, 30000, center, center, "
             "center, center, 1, 0, 0.25, 1, 0.2'",
         {kAt, ": createV2 = \"dlg_pause\", 0, 30000, center, center, c...: 30000 is outside -800 to 800", kRefused},
         "the pause panel created far off screen"},
        {"replace " + kTemplate + " '" + kPauseAction + "' 'createV2 = \"dlg_pause\"'",
         {kAt, ": createV2 = \"dlg_pause\": 1 value where 12 are expected", kRefused},
         "the pause panel created without its numbers"},
        {"replace " + kTemplate + " 'size = 240, 36' 'size = 32767, 32767'",
         {kAt, ": size = 32767, 32767: 32767 is outside 0 to 800", kRefused},
         "the player plate at 32,767"},
        {"replace " + kTemplate + " 'step = 5' 'step = 0'",
         {kAt, ": step = 0: 0 is outside 1 to 1000", kRefused},
         "the music slider's step at 0"},
        {"replace " + kTemplate + " 'max = 100' 'max = 0'",
         {kAt, ": max = 0: 0 is outside 1 to 1000", kRefused},
         "the music slider's maximum at 0"},
        {"replace " + kTemplate + " 'offsetLeft = 4' 'offsetLeft = -4'",
         {kAt, ": offsetLeft = -4: -4 is outside 0 to 800", kRefused},
         "the music slider's negative offset"},
        {"replace " + kStyles +
             " 'color = 255, 255, 255\\n    effect = border' 'color = white, white, white\\n    "
             "effect = border'",
         {kStylesAt, ": color = white, white, white: \"white\" is not a whole number"},
         "a style colour as words"},
        {"replace " + kStyles +
             " 'color = 255, 255, 255\\n    effect = border' 'color = 255, 255, 256\\n    effect "
             "= border'",
         {kStylesAt, ": color = 255, 255, 256: 256 is outside 0 to 255"},
         "a style colour past a byte"},
        // A chain 200,000 deep: 13 MB of template, refused before a record of it is built.
        {"chain 200000",
         {"ui: ui\\ui_iphone\\ui_main.txt: it holds ", " bytes, more than the 1048576 a template may have", kRefused},
         "a template of 13 MB"},
    };
    for (const TCase& c : cases) ExpectRefused(c);
}

// The sprite tables' numbers are read as every table's are: text that only starts with digits,
// a range written as a number and a number past any int are refused where they stand.
TEST_F(HostilePak, SpriteTableNumbersThatAreNoneEndWithStatusOneNamingTheLine) {
    const struct {
        const char* number;
        const char* told;
    } cases[] = {
        {"x4", ": \"x4\" is not a whole number"},
        {"1-2", ": \"1-2\" is not a whole number"},
        {"99999999999", ": 99999999999 is outside 1 to 2147483647"},
    };
    for (const auto& c : cases) {
        ExpectStatusOneSaying(
            std::string("replace 'ui\\ui_sprites2.txt' 'btn_green_l\", 2, 2' 'btn_green_l\", ") + c.number + ", 2'",
            {"sprites: ui\\ui_sprites2.txt:40: file = ", c.told,
             "game: start-up failed: the UI sprite sets: ui\\ui_sprites2.txt"},
            c.number);
    }
}

// An archive comment after the end record and a member of a name longer than any the game looks
// up are allowed by the zip format: a pak that carries one is the same pak, and the game plays it
// as it plays the pak without.
TEST_F(HostilePak, APakWithAnArchiveCommentOrALongNamePlaysAsThePakWithout) {
    const fs::path script = dir.root / "dump.script";
    std::ofstream(script) << "175 dump menu.png\n";
    std::vector<std::string> shots, outputs;
    for (const char* mode : {"comment", "longname", ""}) {
        SCOPED_TRACE(mode[0] != '\0' ? mode : "the pak as built");
        fs::remove_all(dir.root / "app");
        fs::remove(program);
        Prepare(mode);
        if (mode[0] == '\0') fs::copy_file(COBBLE_BUILT_PAK, pak);
        fs::remove_all(dir.root / "shots");
        fs::create_directories(dir.root / "shots");
        const TRun run =
            RunGame({program.string()}, dir.root / ("saves_" + std::string(mode)), 180,
                    {"COBBLE_SCRIPT=" + script.string(), "COBBLE_DUMP_DIR=" + (dir.root / "shots").string()},
                    dir.root / "run.log");
        EXPECT_EQ(run.status, 0) << run.output;
        if (mode[0] != '\0') ExpectCheckerAgrees(pak, run, mode);
        outputs.push_back(run.output);
        const Bytes shot = ReadFileBytes(dir.root / "shots" / "menu.png");
        ASSERT_FALSE(shot.empty()) << run.output;
        shots.emplace_back(shot.begin(), shot.end());
    }
    ASSERT_EQ(shots.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(shots[i] == shots[2]) << i << ": the start menu differs from the one of the pak as built";
        EXPECT_EQ(outputs[i], outputs[2]) << i << ": the pak is read without a word";
    }
}

// The pak's own structure damaged, and a picture far larger than any the game is built for: each
// run ends at start-up with status 1 and one line naming the pak or the member and what is wrong.
TEST_F(HostilePak, DamagedZipStructureAndOversizedPicturesAreRefusedNamingTheMember) {
    const std::string pakPath = pak.string();
    const std::string refused = "game: start-up failed: the resource pak " + pakPath;
    const TCase cases[] = {
        {"pointlocal 'i_vga\\sprites\\ui\\bg_menu.png' 'i_vga\\sprites\\ui\\bg_dialog_full.png'",
         {"pak: " + pakPath +
          ": i_vga\\sprites\\ui\\bg_menu.png: is damaged: its directory entry points at a local header named "
          "\"i_vga\\sprites\\ui\\bg_dialog_full.png\""},
         "a directory entry at another's data"},
        {"dirsig 'Lang\\texts.csv'",
         {refused + " is damaged: entry ", " has no directory signature (0x"},
         "a directory entry without its signature"},
        {"dirname 'Lang\\texts.csv'",
         {refused + " is damaged: entry ",
          " claims a name of 65535, an extra field of 0 and a comment of 0 bytes, which run past the directory's end"},
         "a directory entry's name past the end"},
        {"zip64",
         {refused + " is a zip64 archive (a zip64 end record precedes its end record), which the game"},
         "a zip64 end record"},
        {"bigpicture 'i_vga\\sprites\\ui\\bg_menu.png'",
         {"image: i_vga\\sprites\\ui\\bg_menu.png: PNG of 4096x4096 is too large: a picture may have at most "
          "4194304 pixels"},
         "a picture of 4096 x 4096"},
        {"remove 'i_vga\\ui\\gameplay\\arena2_bg.png'",
         {" failed: Data\\arenas.txt: the arena arena2 has the background ui\\gameplay\\arena2_bg (bg), which the pak "
          "does not hold as an image"},
         "an arena's background that is not there"},
    };
    for (const TCase& c : cases) ExpectRefused(c);

    SCOPED_TRACE("a folder in the pak's place");
    fs::remove_all(dir.root);
    Prepare("");
    fs::create_directories(pak);
    const TRun run = Run();
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(Occurrences(run.output, refused + " is a folder, not a pak file"), 1) << run.output;
    ExpectCheckerAgrees(pak, run, "a folder in the pak's place", {refused + " is a folder, not a pak file"});
}

// The data tables of Data\, each damaged as a whole and value by value: every run ends at start-up
// with status 1 and one line naming the member and what is wrong (and the line of a value).
TEST_F(HostilePak, DataTablesMissingEmptyGarbledOrCutAreRefusedNamingTheMember) {
    const TCase cases[] = {
        {"remove 'Data\\arenas.txt'",
         {" failed: Data\\arenas.txt: cannot be opened or read in the paks"},
         "the arena table is missing"},
        {"empty 'Data\\arenas.txt'",
         {" failed: Data\\arenas.txt: no record for the arena arena1"},
         "the arena table is empty"},
        {"garble 'Data\\arenas.txt'",
         {" failed: Data\\arenas.txt: no record for the arena arena1"},
         "the arena table is garbage"},
        {"remove 'Data\\addcoins.txt'",
         {" failed: Data\\addcoins.txt: cannot be opened or read in the paks"},
         "the coin table is missing"},
        {"empty 'Data\\addcoins.txt'", {" failed: Data\\addcoins.txt: no purchase record"}, "the coin table is empty"},
        {"garble 'Data\\addcoins.txt'",
         {" failed: Data\\addcoins.txt: no purchase record"},
         "the coin table is garbage"},
        {"remove 'Data\\miniquests.txt'",
         {" failed: Data\\miniquests.txt: cannot be opened or read in the paks"},
         "the quest table is missing"},
        {"empty 'Data\\miniquests.txt'",
         {" failed: Data\\miniquests.txt: set 1 is not the quests of the yard yard1"},
         "the quest table is empty"},
        {"cut 'Data\\miniquests.txt'",
         {" failed: Data\\miniquests.txt: the file ends inside the quest "},
         "the quest table is cut in half"},
        {"remove 'Data\\yards.txt'",
         {" failed: Data\\yards.txt: cannot be opened or read in the paks"},
         "the yard table is missing"},
        {"empty 'Data\\yards.txt'",
         {" failed: Data\\yards.txt: 0 yards, where the game shows exactly 4"},
         "the yard table is empty"},
        {"garble 'Data\\yards.txt'",
         {" failed: Data\\yards.txt: 0 yards, where the game shows exactly 4"},
         "the yard table is garbage"},
        {"cut 'Data\\yards.txt'",
         {" failed: Data\\yards.txt: the file ends inside the block of the yard "},
         "the yard table is cut in half"},
        {"remove 'Data\\yard1_objects.txt'",
         {" failed: Data\\yard1_objects.txt, the object file Data\\yards.txt names for the yard yard1, cannot be "
          "opened "
          "or read in the paks"},
         "the first yard's objects are missing"},
        {"empty 'Data\\yard4_objects.txt'",
         {" failed: Data\\yard4_objects.txt: 0 objects for the yard yard4, where 1 to 1000 are expected"},
         "the last yard's objects are empty"},
        {"garble 'Data\\yard1_objects.txt'",
         {" failed: Data\\yard1_objects.txt: 0 objects for the yard yard1, where 1 to 1000 are expected"},
         "the first yard's objects are garbage"},
        {"remove 'Data\\bird_sounds.txt'",
         {"game: start-up failed: Data\\bird_sounds.txt: cannot be opened or read in the paks"},
         "the bird sounds are missing"},
        {"empty 'Data\\bird_sounds.txt'",
         {"game: start-up failed: Data\\bird_sounds.txt: no bird record"},
         "the bird sounds are empty"},
        {"cut 'Data\\bird_sounds.txt'",
         {"game: start-up failed: Data\\bird_sounds.txt: the file ends inside the record of the bird "},
         "the bird sounds are cut in half"},
        {"empty 'Data\\sfx.txt'",
         {"game: start-up failed: the sound table: Data\\sfx.txt is damaged: no effect "},
         "the sound table is empty"},
    };
    for (const TCase& c : cases) ExpectRefused(c);
}

TEST_F(HostilePak, DataTableValuesOfTheWrongTypeOrRangeAreRefusedNamingMemberLineAndKey) {
    const TCase cases[] = {
        // A value of the wrong type.
        {"replace 'Data\\arenas.txt' 'coin_money = 2' 'coin_money = many'",
         {" failed: Data\\arenas.txt:20: coin_money = many: \"many\" is not a whole number"},
         "an arena's coins are text"},
        {"replace 'Data\\addcoins.txt' 'coins = 150' 'coins = \"many\"'",
         {" failed: Data\\addcoins.txt:15: coins = \"many\": \"\"many\"\" is not a whole number"},
         "the coin pouch's coins are text"},
        {"replace 'Data\\addcoins.txt' 'hide_from_list = 1' 'hide_from_list = yes'",
         {" failed: Data\\addcoins.txt:57: hide_from_list = yes: \"yes\" is not a whole number"},
         "a switch of the coin table is a word"},
        {"replace 'Data\\miniquests.txt' 'decreaseScorePerCoin = 100' 'decreaseScorePerCoin = lots'",
         {" failed: Data\\miniquests.txt:23: decreaseScorePerCoin = lots: \"lots\" is not a whole number"},
         "a quest's coin bonus is text"},
        {"replace 'Data\\miniquests.txt' 'extraScore = green, 2' 'extraScore = purple, 2'",
         {" failed: Data\\miniquests.txt:18: extraScore = purple, 2: \"purple\" is none of red, color1, green, color2, "
          "blue, color3, yellow, color4"},
         "a quest's colour is none the game has"},
        {"replace 'Data\\yards.txt' 'sky_color_top = 70, 150, 230' 'sky_color_top = 70, blue, 230'",
         {" failed: Data\\yards.txt:11: sky_color_top = 70, blue, 230: \"blue\" is not a whole number"},
         "a sky colour is a word"},
        {"replace 'Data\\yard1_objects.txt' 'price = 30' 'price = many'",
         {" failed: Data\\yard1_objects.txt:20: price = many: \"many\" is not a whole number"},
         "a price is text"},
        {"replace 'Data\\yard1_objects.txt' 'flag = movable' 'flag = movabel'",
         {" failed: Data\\yard1_objects.txt:22: flag = movabel: \"movabel\" is none of movable, ground, norotate"},
         "an object's flag is misspelt"},
        {"replace 'Data\\yard1_objects.txt' 'shadow_offset = 0.3' 'shadow_offset = 0.3.1'",
         {" failed: Data\\yard1_objects.txt:23: shadow_offset = 0.3.1: \"0.3.1\" is not a number"},
         "a decimal with two points"},
        {"replace 'Data\\yard4_objects.txt' 'effects_center = ' 'effects_center = x'",
         {" failed: Data\\yard4_objects.txt:94: effects_center = x32, 30: \"x32\" is not a whole number"},
         "an effect's centre is text"},
        // A number outside the range the game can use.
        {"replace 'Data\\arenas.txt' 'coin_money = 3' 'coin_money = 2147483647'",
         {" failed: Data\\arenas.txt:30: coin_money = 2147483647: 2147483647 is outside 1 to 1000"},
         "an arena's coins past the bound"},
        {"replace 'Data\\arenas.txt' 'arena = arena3' 'arena = arena7'",
         {" failed: Data\\arenas.txt:25: arena = arena7: record 3 must be the arena arena3: the game numbers the "
          "arenas by their order"},
         "an arena the game does not number"},
        {"replace 'Data\\addcoins.txt' 'coins = 500' 'coins = -500'",
         {" failed: Data\\addcoins.txt:25: coins = -500: -500 is outside 0 to 1000000"},
         "a pack of negative coins"},
        {"replace 'Data\\miniquests.txt' 'extraScore = yellow, 3' 'extraScore = yellow, -3'",
         {" failed: Data\\miniquests.txt:28: extraScore = yellow, -3: -3 is outside 0 to 10000"},
         "a negative quest bonus"},
        {"replace 'Data\\yards.txt' 'sky_color_bottom = 190, 225, 250' 'sky_color_bottom = 190, 225, 2147483647'",
         {" failed: Data\\yards.txt:12: sky_color_bottom = 190, 225, 2147483647: 2147483647 is outside 0 to 255"},
         "a sky colour past a byte"},
        {"replace 'Data\\yards.txt' 'coins_star1 = 30, 20, 20, 20' 'coins_star1 = 30, -20, 20, 20'",
         {" failed: Data\\yards.txt:13: coins_star1 = 30, -20, 20, 20: -20 is outside 1 to 1000000"},
         "a negative star price"},
        {"replace 'Data\\yards.txt' 'coins_star2 = 75, 50, 50, 50' 'coins_star2 = 2147483647, 50, 50, 50'",
         {" failed: Data\\yards.txt:14: coins_star2 = 2147483647, 50, 50, 50: 2147483647 is outside 1 to 1000000"},
         "a star price past the bound"},
        {"replace 'Data\\yards.txt' 'show_after = yard1, 1' 'show_after = yard1, 9'",
         {" failed: Data\\yards.txt:21: show_after = yard1, 9: 9 is outside 0 to 3"},
         "more stars than a yard has"},
        {"replace 'Data\\yards.txt' 'yard = yard1\\n' 'yard = yard0\\n    file = \"yard1_objects.txt\"\\nend\\nyard = "
         "yard1\\n'",
         {" failed: Data\\yards.txt: 5 yards, where the game shows exactly 4"},
         "a yard past the play screen's four"},
        {"replace 'Data\\yard1_objects.txt' 'price = 15' 'price = -15'",
         {" failed: Data\\yard1_objects.txt:27: price = -15: -15 is outside 0 to 1000000"},
         "a negative price"},
    };
    for (const TCase& c : cases) ExpectRefused(c);
}

TEST_F(HostilePak, DataTableReferencesToWhatNoTableHasAreRefusedNamingTheMember) {
    const TCase cases[] = {
        {"replace 'Data\\arenas.txt' 'unlock_by = yard1' 'unlock_by = yard9'",
         {" failed: Data\\arenas.txt: the arena arena2 is unlocked by the yard yard9, which Data\\yards.txt does not "
          "have"},
         "an arena unlocked by an unknown yard"},
        {"replace 'Data\\arenas.txt' 'coin_sprite = Coin_Ruby' 'coin_sprite = Coin_Rubyx'",
         {" failed: Data\\arenas.txt: the arena arena2 has the coin sprite set Coin_Rubyx (coin_sprite), which no "
          "sprite table defines"},
         "an arena's coins from an unknown sprite set"},
        {"replace 'Data\\addcoins.txt' 'sprite_id = iap_coins_m' 'sprite_id = iap_coins_mx'",
         {" failed: Data\\addcoins.txt: the purchase coins_sack shows the sprite set iap_coins_mx (sprite_id), which "
          "no "
          "sprite table defines"},
         "a coin pack's picture from an unknown sprite set"},
        {"replace 'Data\\addcoins.txt' 'name = ID_IAP_SACK_NAME' 'name = ID_IAP_SACK_NAMEX'",
         {" failed: Data\\addcoins.txt: the purchase coins_sack names the text ID_IAP_SACK_NAMEX (name), which "
          "Lang\\texts.csv does not have"},
         "a coin pack's title is no text"},
        {"replace 'Data\\miniquests.txt' 'affect_arena = arena2' 'affect_arena = arena9'",
         {" failed: Data\\miniquests.txt: the quests of the yard yard2 affect the arena arena9, which Data\\arenas.txt "
          "does not have"},
         "quests for an unknown arena"},
        {"replace 'Data\\miniquests.txt' 'buy1 = grain_feeder' 'buy1 = grain_feedr'",
         {" failed: Data\\miniquests.txt: the quest q1_feed of the yard yard1 asks for grain_feedr, which that yard "
          "does not sell"},
         "a quest for an object no yard sells"},
        {"replace 'Data\\yards.txt' 'unlock_after = yard1, 2' 'unlock_after = yard9, 2'",
         {" failed: Data\\yards.txt: the yard yard2 names the yard yard9 (unlock_after), which the table does not "
          "have"},
         "a yard unlocked by an unknown yard"},
        {"replace 'Data\\yards.txt' 'file = \"yard2_objects.txt\"' 'file = \"yard9_objects.txt\"'",
         {" failed: Data\\yard9_objects.txt, the object file Data\\yards.txt names for the yard yard2, cannot be "
          "opened or read in the paks"},
         "a yard's object file that is not there"},
        {"replace 'Data\\yard1_objects.txt' 'decor = yard_bg' 'decor = yard_bgx'",
         {" failed: Data\\yard1_objects.txt: no default object yard_bg, the background of the yard yard1"},
         "the yard's background renamed"},
        {"replace 'Data\\yard1_objects.txt' 'sprite = obj_daisy_patch' 'sprite = obj_daisy_patchx'",
         {" failed: Data\\yard1_objects.txt: the object daisy_patch shows the sprite set obj_daisy_patchx (sprite), "
          "which no sprite table defines"},
         "an object from an unknown sprite set"},
        {"replace 'Data\\yard1_objects.txt' 'spot = eat' 'spot = eta'",
         {" failed: Data\\yard1_objects.txt:83: spot = eta: \"eta\" is none of eat, drink, heat, smile, music, "
          "question, picture, jumping"},
         "a spot no bird knows"},
        {"replace 'Data\\yard4_objects.txt' 'effects_name = ' 'effects_name = x'",
         {" failed: Data\\yard4_objects.txt: the object campfire has the effect Effects\\xcampfire.pfd (effects_name), "
          "which the pak does not hold"},
         "an object's effect that is not there"},
        {"replace 'Data\\bird_sounds.txt' 'bird = bird1' 'bird = bird1x'",
         {" failed: Data\\bird_sounds.txt: the record of the bird bird1x names no bird the yards sell"},
         "a bird's calls renamed"},
        {"replace 'Data\\bird_sounds.txt' 'eat = cluck1.wav' 'eat = cluck9.wav'",
         {" failed: sound effect 28 (Birds\\cluck9.wav, named in Data\\bird_sounds.txt): the sound file "
          "Sound_BB\\Birds\\cluck9.wav cannot be loaded"},
         "a bird's call that is not there"},
        {"replace 'Data\\sfx.txt' 'sfx = SFX_APPLAUSE' 'sfx = SFX_APPLAUS'",
         {"game: start-up failed: the sound table: Data\\sfx.txt has no effect SFX_APPLAUSE, which the game plays "
          "(\"sfx = SFX_APPLAUSE\" up to \"end\")"},
         "an effect the game plays renamed"},
        {"replace 'Data\\sfx.txt' 'file = sfx_button.wav' 'file = sfx_buttonx.wav'",
         {" failed: sound effect 0 (sfx_buttonx.wav, named in Data\\sfx.txt): the sound file "
          "Sound_BB\\sfx_buttonx.wav cannot be loaded"},
         "an effect's file that is not there"},
    };
    for (const TCase& c : cases) ExpectRefused(c);
}

// ---- The table of damage kinds (pak_damage_table.txt): each row says, by hand, what the game and
// the checker must do with one kind of damage, and each side is held to it.
struct TTableRow {
    std::string kind, damage;
    std::string game;                // "start-up", "round", "yard", "plays" or "plays round"
    std::vector<std::string> told;   // in the game's output, each once
    std::string checker;             // "refused" or "passes"
    std::vector<std::string> found;  // in the checker's output
    int line = 0;                    // where the row begins in the table
};

std::vector<TTableRow> ReadDamageTable() {
    std::vector<TTableRow> rows;
    std::ifstream in(COBBLE_PAK_DAMAGE_TABLE);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        const std::size_t gap = text.find(' ');
        const std::string field = text.substr(0, gap);
        const std::size_t start = gap == std::string::npos ? text.size() : text.find_first_not_of(' ', gap);
        const std::string value = start == std::string::npos ? std::string() : text.substr(start);
        if (field == "kind") {
            rows.push_back({});
            rows.back().kind = value;
            rows.back().line = line;
            continue;
        }
        if (rows.empty()) continue;
        TTableRow& row = rows.back();
        if (field == "damage") row.damage = value;
        if (field == "game") row.game = value;
        if (field == "told") row.told.push_back(value);
        if (field == "checker") row.checker = value;
        if (field == "found") row.found.push_back(value);
    }
    return rows;
}

// A row as GoogleTest lists it: its kind.
void PrintTo(const TTableRow& row, std::ostream* out) { *out << row.kind; }

// The row's name as GoogleTest takes it: its kind, letters and digits only.
std::string RowName(const ::testing::TestParamInfo<TTableRow>& info) {
    std::string name;
    bool gap = false;
    for (const char c : info.param.kind) {
        if (c == '\'') continue;
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum) name += gap && !name.empty() ? static_cast<char>(std::toupper(c)) : c;
        gap = !alnum;
    }
    return name;
}

class HostilePakTable : public HostilePak, public ::testing::WithParamInterface<TTableRow> {
protected:
    // Each row says for itself which tree runs it.
    void SetUp() override {}
    // A new player "Ada", then Play; then the first arena and the tutorial's Play, or the first yard
    // (the first arena's hint holds every other button until its cross closes it). The touches are
    // placed on the game's own display, 768 x 1280.
    TRun Road(bool yard, const std::string& name) {
        const std::string entry =
            "180 touch down 103 643\n182 touch up 103 643\n188 touch down 243 643\n190 touch up 243 643\n"
            "196 touch down 103 643\n198 touch up 103 643\n210 touch down 384 936\n212 touch up 384 936\n"
            "250 touch down 384 910\n252 touch up 384 910\n";
        const fs::path script = dir.root / (name + ".script");
        std::ofstream(script) << entry
                              << (yard ? "345 touch down 628 593\n347 touch up 628 593\n400 touch down 103 826\n"
                                         "402 touch up 103 826\n"
                                       : "345 touch down 139 403\n347 touch up 139 403\n500 touch down 636 50\n"
                                         "502 touch up 636 50\n");
        return RunGame({program.string()}, dir.root / (name + "_saves"), 700,
                       {"COBBLE_SCRIPT=" + script.string(), "COBBLE_DISPLAY_SIZE=768x1280"}, dir.root / (name + ".log"));
    }
    // The same run beside the pak as built, for what the game says when nothing is damaged.
    TRun AsBuilt(bool road) {
        fs::remove(pak);
        fs::copy_file(COBBLE_BUILT_PAK, pak);
        return road ? Road(false, "built") : RunGame({program.string()}, dir.root / "built_saves", kPlayFrames, {},
                                                     dir.root / "built.log");
    }
    // Enough frames for the loader and the start menu, whose screens the start-up ends with.
    static constexpr int kPlayFrames = 240;
};

TEST_P(HostilePakTable, EachSideDoesWhatTheTableSays) {
    const TTableRow& row = GetParam();
    SCOPED_TRACE("pak_damage_table.txt:" + std::to_string(row.line) + ": " + row.kind);
    ASSERT_FALSE(row.damage.empty());
    const bool road = row.game == "round" || row.game == "yard";
    const bool plays = row.game == "plays" || row.game == "plays round";
    ASSERT_TRUE(road || plays || row.game == "start-up") << row.game;
    ASSERT_TRUE(row.checker == "refused" || row.checker == "passes") << row.checker;
    ASSERT_EQ(row.checker == "refused", !row.found.empty()) << "a refusal says what is found, a pass nothing";
    ASSERT_EQ(row.game == "start-up" || road, !row.told.empty()) << "a refusal says what is told, play nothing";
    if (!kPlayRowsRun && (road || plays)) COBBLE_LEFT_TO_THE_RELEASE_TREE("the release tree plays the rows that play");
    if (!road && !plays) COBBLE_LEFT_TO_THE_SANITIZER_TREES("a row the start-up refuses");

    fs::remove_all(dir.root);
    Prepare(row.damage);
    const TRun start = plays ? RunGame({program.string()}, dir.root / "saves", kPlayFrames, {}, dir.root / "run.log")
                             : Run();
    // The game, held to the table.
    TRun game = start;
    if (row.game == "start-up") {
        EXPECT_EQ(start.status, 1) << start.output;
    } else {
        EXPECT_EQ(start.status, 0) << "the game starts on it\n" << start.output;
        if (road || row.game == "plays round") game = Road(row.game == "yard", "road");
        if (road) {
            EXPECT_EQ(game.status, 1) << game.output;
        }
    }
    for (const std::string& line : row.told) {
        EXPECT_EQ(Occurrences(game.output, line), 1) << "the game does not tell, once: " << line << "\n" << game.output;
    }
    std::string asBuilt;
    if (plays) {
        EXPECT_EQ(game.status, 0) << game.output;
        const fs::path damaged = dir.root / "damaged.pak";
        fs::rename(pak, damaged);
        const TRun built = AsBuilt(row.game == "plays round");
        EXPECT_EQ(built.status, 0) << built.output;
        EXPECT_EQ(game.output, built.output) << "the game says more than beside the pak as built";
        fs::remove(pak);
        fs::rename(damaged, pak);
    }
    // The checker, held to the same row.
    const TCheck check = CheckPak(pak);
    EXPECT_EQ(check.status, row.checker == "refused" ? 1 : 0) << check.output;
    for (const std::string& line : row.found) {
        EXPECT_NE(check.output.find(line), std::string::npos) << "the checker does not say: " << line << "\n"
                                                              << check.output;
    }
    std::printf("[ table    ] %-60s game %d%s, checker %d\n", row.kind.c_str(), start.status,
                road || row.game == "plays round" ? (game.status == 0 ? " then played" : " then refused") : "",
                check.status);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostilePakTable, ::testing::ValuesIn(ReadDamageTable()), RowName);

class DamagedSaves : public ::testing::Test {
protected:
    TRun Run(const std::vector<std::string>& prefix = {}, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = prefix;
        argv.emplace_back(COBBLE_GAME_PATH);
        return RunGame(argv, saves, 5, extra, dir.root / "run.log");
    }
    // Names in the save folder that belong to the player data.
    std::vector<std::string> PlayerDataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(saves)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("global.opt")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool Decodes(const Bytes& bytes) {
        CApplicationData data;
        return data.ReadAppDataFromBytes(bytes, "global.opt") == 1;
    }

    CScratchDir dir;
    fs::path saves = dir.root / "saves";
    fs::path opt = saves / "global.opt";
};

TEST_F(DamagedSaves, PlayerDataThatCannotBeReadIsLeftByteForByte) {
    ASSERT_EQ(Run().status, 0);
    const Bytes saved = ReadFileBytes(opt);
    ASSERT_TRUE(Decodes(saved));
    enum class EFault { kDenied, kReadError, kNoMemory };
    struct TCase {
        const char* why;
        const char* reason;
        EFault fault;
    };
    std::vector<TCase> cases = {{"permission denied", "Permission denied", EFault::kDenied},
                                {"a read error", "Input/output error", EFault::kReadError}};
#ifndef COBBLE_SANITIZED_BUILD
    // The allocation shim (not for a sanitizer's allocator) refuses the read's fourth block, the
    // private copy the decoder reads from: no damage, and not read.
    cases.push_back({"no memory for its copy", "Cannot allocate memory", EFault::kNoMemory});
#endif
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TRun run;
        if (c.fault == EFault::kDenied) {
            fs::permissions(opt, fs::perms::none);
            run = Run(WithoutPermissionOverride());
            fs::permissions(opt, fs::perms::owner_read | fs::perms::owner_write);
        } else if (c.fault == EFault::kNoMemory) {
            run = Run({}, {"LD_PRELOAD=" COBBLE_ALLOC_FAULT_SHIM, "COBBLE_FAULT_ALLOC_FROM=" + opt.string(),
                           "COBBLE_FAULT_ALLOC_SKIP=3"});
        } else {
            run = Run({}, {"LD_PRELOAD=" COBBLE_READ_FAULT_SHIM, "COBBLE_FAULT_EIO_PATH=" + opt.string(),
                           std::string("ASAN_OPTIONS=verify_asan_link_order=0:") +
                               (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "")});
        }
        EXPECT_EQ(run.status, 0) << "the run goes on with the defaults\n" << run.output;
        EXPECT_NE(run.output.find("appdata: " + opt.string() + ": cannot be read (" + c.reason + ")"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ReadFileBytes(opt), saved);
        EXPECT_EQ(PlayerDataFiles(), std::vector<std::string>{"global.opt"}) << "nothing kept aside or left behind";
    }
}

TEST_F(DamagedSaves, TwoDamagedFilesInARowAreBothKept) {
    const Bytes first = ToBytes("the first damaged player data");
    const Bytes second = ToBytes("the second damaged player data, a little longer");
    fs::create_directories(saves);
    WriteBytes(opt, first);
    TRun run = Run();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("it is kept as " + opt.string() + ".damaged.1"), std::string::npos) << run.output;
    WriteBytes(opt, second);
    run = Run();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("it is kept as " + opt.string() + ".damaged.2"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFileBytes(saves / "global.opt.damaged.1"), first);
    EXPECT_EQ(ReadFileBytes(saves / "global.opt.damaged.2"), second);
    EXPECT_TRUE(Decodes(ReadFileBytes(opt))) << "the exit saved fresh player data";
    EXPECT_EQ(PlayerDataFiles(),
              (std::vector<std::string>{"global.opt", "global.opt.damaged.1", "global.opt.damaged.2"}));
}

TEST_F(DamagedSaves, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver) {
    const Bytes damaged = ToBytes("damaged player data in a folder that cannot be changed");
    fs::create_directories(saves);
    WriteBytes(opt, damaged);
    fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
    const TRun run = Run(WithoutPermissionOverride());
    fs::permissions(saves, fs::perms::owner_all);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("could not be kept as " + opt.string() + ".damaged.1"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFileBytes(opt), damaged);
    EXPECT_EQ(PlayerDataFiles(), std::vector<std::string>{"global.opt"});
}

// news.fed damaged in each way a disk or a hostile hand gives: the run goes on with no news, says
// so once, keeps the file as it was found and saves a fresh cache at its exit.
TEST_F(DamagedSaves, ADamagedNewsCacheIsToldOnceAndKeptAside) {
    const auto ints = [](std::initializer_list<std::uint32_t> values, const std::string& tail = "") {
        Bytes out;
        for (std::uint32_t v : values)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    // An item (id 5, one picture) whose picture's local name leaves the save folder.
    const auto text = [](const std::string& t) { return std::string{static_cast<char>(t.size()), 0, 0, 0} + t; };
    const std::string hostileName = std::string("\x01\x00\x00\x00", 4) + text("u") +
                                    std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8) + text("p.jpg") +
                                    text("../global.opt") + std::string("\x84\x00\x00\x00\x10\x00\x00\x00", 8);
    struct TCase {
        const char* why;
        Bytes bytes;
    } const cases[] = {
        {"garbage", ToBytes("this is no news cache at all, only words")},
        {"cut short", ints({1, 2026, 1, 1, 2, 7, 1}, "\x05")},
        {"a count of 2^31 - 1", ints({1, 2026, 1, 1, 0x7FFFFFFF})},
        {"empty", Bytes()},
        {"a hostile picture name", ints({1, 2026, 1, 1, 1, 5}, hostileName)},
        {"another version's layout", ints({2, 2026, 1, 1, 0})},
        {"100 bytes after its last item", ints({1, 2026, 1, 1, 0}, std::string(100, 'x'))},
    };
    const fs::path cache = saves / "news.fed";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(saves);
        fs::create_directories(saves);
        WriteBytes(cache, c.bytes);
        // The news start with the start menu, after the loader's steps.
        const TRun run = RunGame({COBBLE_GAME_PATH}, saves, 180, {}, dir.root / "run.log");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Occurrences(run.output, "news: " + cache.string() + " was damaged near byte "), 1) << run.output;
        EXPECT_EQ(Occurrences(run.output, "; it is kept as " + cache.string() + ".damaged.1 and the news start empty"),
                  1)
            << run.output;
        EXPECT_EQ(ReadFileBytes(saves / "news.fed.damaged.1"), c.bytes);
        const Bytes fresh = ReadFileBytes(cache);
        EXPECT_GE(fresh.size(), 20u) << "the exit saved a new cache";
        EXPECT_NE(fresh, c.bytes);
    }
}

}  // namespace
