// The checks of a whole template: each fault a hand-written template plants is told once, with the
// line of the record at fault, and a template that keeps every rule gives none.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TemplateFixtures.h"
#include "ui/TemplateCheck.h"

namespace {

using templatetest::Parse;

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Line 1: the root; 5: the dialog; 13: the button; 16: the text; 20: the action.
const char* const kGood =
    "root = \"root_menu\"\n"
    "    child = \"dlg_main\"\n"
    "    end\n"
    "end\n"
    "dialog = \"dlg_main\"\n"
    "    child = \"btn_go\"\n"
    "    end\n"
    "    actions\n        onCommand = btn_go, \"acn_go\"\n        onCommand = btn_go, actionBack\n    end\nend\n"
    "button = \"btn_go\"\n"
    "    style = st_button\n"
    "end\n"
    "text = \"txt_hello\"\n"
    "    style = st_label\n"
    "    caption = \"Hi\"\n"
    "end\n"
    "action = \"acn_go\"\n"
    "    create = \"txt_hello\", 0, 0, left, 0, 0, 0, 0, 0\n"
    "    destroy = \"txt_hello\", 0, 0\n"
    "end\n";

std::vector<std::string> FaultsOf(const std::string& text) {
    const auto templ = Parse(text);
    EXPECT_NE(templ, nullptr);
    if (templ == nullptr) return {};
    std::vector<std::string> faults = FindTemplateFaults(*templ, "ui_main.txt");
    const std::vector<std::string> references = FindTemplateReferenceFaults(*templ, "ui_main.txt");
    faults.insert(faults.end(), references.begin(), references.end());
    return faults;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(TemplateCheck, ATemplateThatKeepsEveryRuleHasNoFault) { EXPECT_EQ(Join(FaultsOf(kGood)), ""); }

TEST(TemplateCheck, EachPlantedFaultIsToldOnceWithTheLineOfItsRecord) {
    const struct {
        const char* fault;
        const char* from;
        const char* to;
        const char* told;
    } cases[] = {
        {"a child naming no record", "child = \"btn_go\"", "child = \"btn_og\"",
         "ui_main.txt:5: the dialog dlg_main places the child btn_og, which is no record of the template"},
        {"a background naming no record", "dialog = \"dlg_main\"\n",
         "dialog = \"dlg_main\"\n    background = \"img_bg\"\n",
         "ui_main.txt:5: the dialog dlg_main has the background img_bg, which is no record of the template"},
        {"a binding naming no action", "btn_go, \"acn_go\"", "btn_go, \"acn_og\"",
         "ui_main.txt:5: the dialog dlg_main binds onCommand btn_go to the action acn_og, which is no action of the "
         "template"},
        {"a create step naming no record", "create = \"txt_hello\"", "create = \"txt_hi\"",
         "ui_main.txt:20: the action acn_go creates txt_hi, which is no record of the template"},
        {"a destroy step naming no record", "destroy = \"txt_hello\"", "destroy = \"txt_hi\"",
         "ui_main.txt:20: the action acn_go destroys txt_hi, which is no record of the template"},
        {"two records of one name", "text = \"txt_hello\"", "button = \"btn_go\"\nend\ntext = \"txt_hello\"",
         "ui_main.txt:16: the record btn_go is given twice, on lines 13 and 16: only the first would ever be built"},
        {"two actions of one name", "destroy = \"txt_hello\", 0, 0\nend\n",
         "destroy = \"txt_hello\", 0, 0\nend\naction = \"acn_go\"\nend\n",
         "ui_main.txt:24: the action acn_go is given twice, on lines 20 and 24: only the first would ever run"},
        {"an unknown type word", "button = \"btn_go\"", "buton = \"btn_go\"",
         "ui_main.txt:13: \"buton = btn_go\": \"buton\" is no widget type (root, image, text, button, "
         "dialog, progress, tiledBG, tuner, text_multi, checkBox, textInfo)"},
        {"a dialog holding itself", "child = \"btn_go\"", "child = \"dlg_main\"",
         "ui_main.txt:5: the dialog dlg_main holds itself (dlg_main > dlg_main): building it would never end"},
        {"a dialog holding itself as its background", "dialog = \"dlg_main\"\n",
         "dialog = \"dlg_main\"\n    background = \"dlg_main\"\n",
         "ui_main.txt:5: the dialog dlg_main holds itself (dlg_main > dlg_main): building it would never end"},
        {"two dialogs holding each other", "child = \"btn_go\"", "child = \"root_menu\"",
         "ui_main.txt:1: the dialog root_menu holds itself (root_menu > dlg_main > root_menu): building it would "
         "never end"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = FaultsOf(Replaced(kGood, c.from, c.to));
        // The unknown word also leaves its record a root; nothing else may be told.
        ASSERT_EQ(faults.size(), 1u) << c.fault << "\n" << Join(faults);
        EXPECT_EQ(faults[0], c.told) << c.fault;
    }
}

// A chain of n dialogs, each holding the next, below the root; the last holds a button.
std::string Chain(int n) {
    std::string text = "root = \"root_menu\"\n    child = \"dlg_0\"\n    end\nend\n";
    for (int i = 0; i < n; ++i)
        text += "dialog = \"dlg_" + std::to_string(i) + "\"\n    child = \"" +
                (i + 1 < n ? "dlg_" + std::to_string(i + 1) : std::string("btn_end")) + "\"\n    end\nend\n";
    return text + "button = \"btn_end\"\nend\n";
}

TEST(TemplateCheck, NestingIsBoundAtTheDeepestATemplateMayHold) {
    // The root, n dialogs and the button: n + 2 records deep.
    EXPECT_EQ(Join(FaultsOf(Chain(kMaxTemplateNesting - 2))), "");
    const std::vector<std::string> faults = FaultsOf(Chain(kMaxTemplateNesting - 1));
    ASSERT_EQ(faults.size(), 1u) << Join(faults);
    EXPECT_EQ(faults[0],
              "ui_main.txt:1: the dialog root_menu nests 25 records deep (root_menu > dlg_0 > dlg_1 > "
              "dlg_2 > dlg_3 > dlg_4 > ... (18 more) > btn_end), more than the 24 a template may nest");
}

// A root placing a dialog that places a button `placements` times.
std::string Keyboard(int placements) {
    std::string text = "root = \"root_menu\"\n    child = \"dlg_keys\"\n    end\nend\ndialog = \"dlg_keys\"\n";
    for (int i = 0; i < placements; ++i) text += "    child = \"btn_key\"\n        position = 0, 0\n    end\n";
    return text + "end\nbutton = \"btn_key\"\nend\n";
}

// A record builds at most 336 widgets, itself and all below it as often as each is placed: a
// screen of the widest and tallest sides (480 x 800) filled with the name keyboard's keys, 29
// pixels apart in rows 38 apart, holds 16 x 21.
TEST(TemplateCheck, TheWidgetsARecordBuildsAreBound) {
    // The root, the dialog and 334 keys: 336.
    EXPECT_EQ(Join(FaultsOf(Keyboard(334))), "");
    const std::string told = "ui_main.txt:1: the dialog root_menu builds more than 336 widgets, itself and all it "
                             "places (a dialog placed twice counts twice): more than any screen shows";
    EXPECT_EQ(Join(FaultsOf(Keyboard(335))), told + "\n") << "one past, the dialog itself at the bound";
    EXPECT_EQ(Join(FaultsOf("button = \"btn_first\"\nend\n" + Keyboard(335))),
              "ui_main.txt:3: the dialog root_menu builds more than 336 widgets, itself and all it places (a dialog "
              "placed twice counts twice): more than any screen shows\n")
        << "found past a record within the bound";
    EXPECT_EQ(Join(FaultsOf(Keyboard(20000))), told + "\n")
        << "the first record past the bound in file order only, not the dialog after it";
    // Twenty dialogs each placing the next twice: 2^21 widgets from a template of a few lines,
    // counted without overflow.
    std::string doubling = "root = \"root_menu\"\n    child = \"dlg_0\"\n    end\nend\n";
    for (int i = 0; i < 20; ++i) {
        const std::string next = i + 1 < 20 ? "dlg_" + std::to_string(i + 1) : std::string("btn_key");
        doubling += "dialog = \"dlg_" + std::to_string(i) + "\"\n    child = \"" + next +
                    "\"\n    end\n    child = \"" + next + "\"\n    end\nend\n";
    }
    doubling += "button = \"btn_key\"\nend\n";
    EXPECT_EQ(Join(FaultsOf(doubling)), told + "\n");
}

// The chain told goes from each record to its first child one level less deep, in the order the
// children are placed: a shallower child before it is passed by, and so is a child after it that
// is one level less deep again (which would skip a level).
TEST(TemplateCheck, TheChainToldStepsOneLevelAtATimeThroughTheFirstChild) {
    const int n = kMaxTemplateNesting;
    std::string text =
        "root = \"root_menu\"\n    child = \"btn_side\"\n    end\n    child = \"dlg_a0\"\n    end\n"
        "    child = \"dlg_b0\"\n    end\nend\nbutton = \"btn_side\"\nend\n";
    for (const auto& [branch, length] : {std::pair{"a", n}, std::pair{"b", n - 1}})
        for (int i = 0; i < length; ++i)
            text += "dialog = \"dlg_" + std::string(branch) + std::to_string(i) + "\"\n    child = \"" +
                    (i + 1 < length ? "dlg_" + std::string(branch) + std::to_string(i + 1) : std::string("btn_side")) +
                    "\"\n    end\nend\n";
    const std::vector<std::string> faults = FaultsOf(text);
    ASSERT_EQ(faults.size(), 1u) << Join(faults);
    EXPECT_EQ(faults[0],
              "ui_main.txt:1: the dialog root_menu nests 26 records deep (root_menu > dlg_a0 > dlg_a1 > "
              "dlg_a2 > dlg_a3 > dlg_a4 > ... (19 more) > btn_side), more than the 24 a template may nest");
}

// Runs `work` on a thread of its own whose stack holds `stackBytes`, and waits for it. A stack
// that runs out ends the test program at once.
void RunOnStackOf(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(::pthread_attr_init(&attributes), 0);
    ASSERT_EQ(::pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int made = ::pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work));
    ::pthread_attr_destroy(&attributes);
    ASSERT_EQ(made, 0);
    ASSERT_EQ(::pthread_join(thread, nullptr), 0);
}

// The chain is checked on a stack of 256 KiB: a walk that went down it by recursion would take at
// least 16 bytes a level on x86-64 (a return address, the stack kept 16-byte aligned at each call),
// over 3 MB for the 200,002 records, and overflow. How long the check takes is left to the
// benchmark (bench/engine/ui), which holds its time to grow in step with the chain's length.
TEST(TemplateCheck, AChainOfTwoHundredThousandDialogsIsCheckedWithoutRecursion) {
    const auto templ = Parse(Chain(200000));
    ASSERT_NE(templ, nullptr);
    std::vector<std::string> faults, references;
    RunOnStackOf(256 * 1024, [&] {
        faults = FindTemplateFaults(*templ, "ui_main.txt");
        references = FindTemplateReferenceFaults(*templ, "ui_main.txt");
    });
    EXPECT_EQ(Join(references), "");
    ASSERT_EQ(faults.size(), 1u) << Join(faults);
    EXPECT_NE(faults[0].find("nests 200002 records deep (root_menu > dlg_0 > "), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("(199995 more) > btn_end)"), std::string::npos) << faults[0];
}

TEST(TemplateCheck, StylesAreCheckedAgainstTheTableGiven) {
    const auto templ = Parse(kGood);
    ASSERT_NE(templ, nullptr);
    const auto known = [](const CommonString& id) { return id == "st_button"; };
    EXPECT_EQ(Join(FindTemplateStyleFaults(*templ, "ui_main.txt", known)),
              "ui_main.txt:16: the widget txt_hello has the style st_label, which the style table does not declare\n");
    const auto all = [](const CommonString&) { return true; };
    EXPECT_EQ(Join(FindTemplateStyleFaults(*templ, "ui_main.txt", all)), "");
}

// Every kind of record that draws a text is checked for its style, the first record of the
// template as much as the last; a record without a style asks for none.
TEST(TemplateCheck, EveryKindOfTextRecordHasItsStyleChecked) {
    const char* const kinds[] = {"text", "text_multi", "textInfo", "button", "checkBox"};
    const auto known = [](const CommonString& id) { return id == "st_known"; };
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string text = std::string(kind) + " = \"w_first\"\n    style = st_gone\nend\n" + kind +
                                 " = \"w_plain\"\nend\n" + kind + " = \"w_good\"\n    style = st_known\nend\n" + kind +
                                 " = \"w_last\"\n    style = st_lost\nend\n";
        const auto templ = Parse(text);
        ASSERT_NE(templ, nullptr);
        EXPECT_EQ(Join(FindTemplateStyleFaults(*templ, "ui_main.txt", known)),
                  "ui_main.txt:1: the widget w_first has the style st_gone, which the style table does not declare\n"
                  "ui_main.txt:9: the widget w_last has the style st_lost, which the style table does not declare\n");
    }
}

}  // namespace
