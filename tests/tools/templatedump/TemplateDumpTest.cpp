// The template dump: its text for a small template written out by hand, the faults --check
// reports (the engine's, which the game refuses the template for), and the program's command line.
#include "templatedump/TemplateDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"
#include "ui/TemplateReader.h"

namespace {

// The reader is given the text from memory under the file name "t.txt"; the unique_ptr takes
// ownership of the template it returns.
std::unique_ptr<TTemplate> Parse(const std::string& text) {
    CTemplateReader reader;
    return std::unique_ptr<TTemplate>(reader.ReadTemplateFromBytes({text.data(), text.size()}, "t.txt"));
}

// Three records (root, button, tuner) and one action, which the root binds to the button's
// command.
const char kTemplate[] =
    "root = scr\n"
    " child = btn_go\n"
    "  position = centered, 40\n"
    "  in = 0.5 0.25\n"
    " end\n"
    " actions\n"
    "  onCommand = btn_go, acn_go\n"
    " end\n"
    "end\n"
    "button = btn_go\n"
    " set = buttons\n"
    " frame = 2\n"
    " caption = \"Go\"\n"
    " effect = shadow\n"
    " shoulder = right\n"
    "end\n"
    "tuner = tun\n"
    " tunerId = track\n"
    " max = 10\n"
    " vertical\n"
    "end\n"
    "action = acn_go\n"
    " destroy = btn_go 1 0.5\n"
    " createV2 = tun 4 5 right center center bottom 1 0 1 0 0\n"
    "end\n";

TEST(TemplateDumpTest, DumpShowsEveryRecordPlacementBindingAndStep) {
    auto t = Parse(kTemplate);
    // Values left unset in the text are still printed, such as size 0 0, empty strings and the
    // tuner's step of 5. "centered, 40" is shown as x 0 from the parent's center, and "in = 0.5
    // 0.25" as a 0.50 s delay over 0.25 s.
    const std::string expected =
        "3 records, 1 actions\n"
        "record root \"scr\" size 0 0\n"
        "  modal default, background \"\", bgCenterTiles 1 1, size_method 0, alignBg 0 0\n"
        "  child \"btn_go\" at 0 40, align left/top, from parent center/top, in after 0.50 s over 0.25 s\n"
        "  onCommand \"btn_go\" -> \"acn_go\"\n"
        "record button \"btn_go\" size 0 0\n"
        "  image set \"buttons\" frame 2\n"
        "  caption \"Go\" style \"\" effect shadow\n"
        "  shoulder right\n"
        "record tuner \"tun\" size 0 0\n"
        "  tunerId \"track\" frame 0, fullId \"\" frame 0, handleId \"\"\n"
        "  step 5 max 10 offsets 0 0 vertical\n"
        "action \"acn_go\"\n"
        "  destroy \"btn_go\", out over 0.50 s\n"
        "  create \"tun\" at 4 5, align right/center, from parent center/bottom, in after 0.00 s over 1.00 s\n";
    EXPECT_EQ(templatedump::DumpTemplate(*t), expected);
}

// --check lists what the game refuses: the faults of its read of the template, then, when the read
// takes it, the references its start-up finds leading nowhere. Each line as the game words it.
TEST(TemplateDumpTest, CheckListsWhatTheGameRefuses) {
    // Scratch directory for the template files each case writes.
    CScratchDir dir;
    std::string chain;
    // Builds dialogs c0 to c31, each holding the next, then the text record c32: 33 records deep.
    // The message names the first six, then "(26 more)" (33 - 6 - 1), then the last.
    for (int i = 0; i < 32; ++i) chain += "dialog = c" + std::to_string(i) + "\n child = c" + std::to_string(i + 1) + "\n end\nend\n";
    chain += "text = c32\nend\n";
    struct TCase {
        std::string text;
        std::vector<std::string> problems;  // after "problem: FILE"
        const char* why;
    } const cases[] = {
        {"dialog = d\n child = d\n end\nend\n",
         {":1: the dialog d holds itself (d > d): building it would never end"},
         "a dialog that holds itself"},
        {"root = r\n child = b\n end\nend\nbuton = b\nend\n",
         {":5: \"buton = b\": \"buton\" is no widget type (root, image, text, button, dialog, progress, tiledBG, "
          "tuner, text_multi, checkBox, textInfo)"},
         "a type word misspelt"},
        {chain,
         {":1: the dialog c0 nests 33 records deep (c0 > c1 > c2 > c3 > c4 > c5 > ... (26 more) > c32), more than the "
          "24 a template may nest"},
         "a chain 33 records deep"},
        {"root = r\n size = 320, 30000\nend\n", {":2: size = 320, 30000: 30000 is outside 0 to 800"},
         "a value out of its key's range"},
        {"button = b\nend\nbutton = b\nend\n",
         {":3: the record b is given twice, on lines 1 and 3: only the first would ever be built"},
         "two records of one name"},
        {"root = r\n child = b\n end\nend\nbutton = b\n caption = \"a\"\n caption = \"b\"\nend\n",
         {":7: caption = \"b\": the key caption is given twice, on lines 6 and 7"},
         "a key of a record given twice"},
        {"root = r\n child = b\n  position = 1, 2\n  position = 3, 4\n end\nend\nbutton = b\nend\n",
         {":4: position = 3, 4: the key position is given twice, on lines 3 and 4"},
         "a key of a placement given twice"},
        // Only a template the read takes has its references looked for, as at the game's start-up.
        {"dialog = d\n background = bg\n child = missing\n end\n actions\n  onCommand = a, acn_none\n  onCommand = "
         "b, actionBack\n end\nend\naction = acn\n create = ghost, 0, 0, left, 0, 0, 0, 0, 0\nend\n",
         {":1: the dialog d has the background bg, which is no record of the template",
          ":1: the dialog d places the child missing, which is no record of the template",
          ":1: the dialog d binds onCommand a to the action acn_none, which is no action of the template",
          ":10: the action acn creates ghost, which is no record of the template"},
         "references that lead nowhere"},
    };
    // Each case gets its own file, t0.txt, t1.txt and so on, so the paths in the expected lines
    // are unique.
    int serial = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Path("t" + std::to_string(serial++) + ".txt");
        std::ofstream(path) << c.text;
        int status = -1;
        const std::string told = RunCommand(std::string(TEMPLATEDUMP_EXE) + " --check " + path, &status);
        std::string expected;
        // Each problem line is prefixed with "problem: " and the path, and the count line comes
        // last. Only that tail of the output is compared, so anything printed before it does not
        // matter.
        for (const std::string& p : c.problems) expected += "problem: " + path + p + "\n";
        expected += std::to_string(c.problems.size()) + " problem(s)\n";
        // Guards the substr below, which would throw if the output were shorter than the expected
        // tail.
        ASSERT_GE(told.size(), expected.size()) << told;
        EXPECT_EQ(told.substr(told.size() - expected.size()), expected) << told;
        // Any problem found makes the program exit with status 1.
        EXPECT_EQ(status, 1);
    }
}

// Exit codes: 0 for a dump or a clean check, 1 for problems found, 2 for a missing file or no file
// given.
TEST(TemplateDumpTest, CommandLine) {
    CScratchDir dir;
    const std::string good = dir.Path("good.txt");
    const std::string bad = dir.Path("bad.txt");
    std::ofstream(good) << kTemplate;
    std::ofstream(bad) << "root = r\n child = nothing\n end\nend\n";
    const std::string exe = TEMPLATEDUMP_EXE;
    int status = -1;

    EXPECT_NE(RunCommand(exe + " --help", &status).find("Usage: templatedump"), std::string::npos);
    EXPECT_EQ(status, 0);
    const std::string dump = RunCommand(exe + " " + good, &status);
    EXPECT_EQ(status, 0);
    // The program's dump must equal the library's DumpTemplate of the same text.
    EXPECT_EQ(dump, templatedump::DumpTemplate(*Parse(kTemplate)));
    EXPECT_NE(RunCommand(exe + " --check " + good, &status).find("0 problem(s)"), std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_NE(RunCommand(exe + " --check " + bad, &status)
                  .find("problem: " + bad + ":1: the dialog r places the child nothing, which is no record of the template"),
              std::string::npos);
    EXPECT_EQ(status, 1);
    const std::string outOfRange = dir.Path("range.txt");
    std::ofstream(outOfRange) << "root = r\n size = 320, 30000\nend\n";
    const std::string told = RunCommand(exe + " --check " + outOfRange, &status);
    EXPECT_NE(told.find("problem: " + outOfRange + ":2: size = 320, 30000: 30000 is outside 0 to 800\n1 problem(s)"),
              std::string::npos)
        << told;
    EXPECT_EQ(status, 1);
    // A file that cannot be read is a usage failure (2), not a problem found (1).
    RunCommand(exe + " " + dir.Path("absent.txt") + " 2>/dev/null", &status);
    EXPECT_EQ(status, 2);
    RunCommand(exe + " 2>/dev/null", &status);
    EXPECT_EQ(status, 2);
}

}  // namespace
