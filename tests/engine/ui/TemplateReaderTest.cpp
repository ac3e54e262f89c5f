// The template reader over template strings: block structure, child placements, action steps,
// command bindings, the values each refuses, the single-record and single-action reads and the
// checked read the game and the content checker share.
#include "ui/TemplateReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TemplateFixtures.h"
#include "core/MemFile.h"

namespace {

using templatetest::Parse;
using templatetest::Record;
using templatetest::S;

// Converts seconds to the reader's fixed-point time in 1/256 s. Adding 0.5 away from zero before
// the cast (which truncates toward zero) rounds to nearest: Sec(0.5) = 128, Sec(1.25) = 320,
// Sec(0.75) = 192, and Sec(0.2) = 51.2 + 0.5 = 51.7, which truncates to 51.
constexpr FIXED_FLOAT Sec(double s) { return static_cast<FIXED_FLOAT>(s * 256 + (s < 0 ? -0.5 : 0.5)); }

// One block per widget kind, named "w<kind>" in quotes and written in kind order. Because records
// are kept in file order, widgets.data[kind] is the record made from that kind's type word. The
// test then checks the class each word builds and the defaults a record has when its block gives
// no keys.
TEST(TemplateReaderTest, EveryTypeWordMakesItsRecordWithItsDefaults) {
    std::string text;
    // WidgetTypeNameForFile gives the word the reader expects for the kind. Each block is closed
    // by its own end, so no record takes another's lines.
    for (int kind = 0; kind < kWidgetKindCount; ++kind)
        text += std::string(WidgetTypeNameForFile(kind)) + " = \"w" + std::to_string(kind) + "\"\nend\n";
    auto t = Parse(text);
    // Every word must open a record of its own, so the count equals the number of kinds.
    ASSERT_EQ(t->widgets.count, kWidgetKindCount);
    for (int kind = 0; kind < kWidgetKindCount; ++kind) {
        TWidget* r = t->widgets.data[kind];
        EXPECT_EQ(r->kind, kind);
        EXPECT_EQ(S(r->name), "w" + std::to_string(kind)) << "quotes removed";
        EXPECT_EQ(r->width, 0);
        EXPECT_EQ(r->height, 0);
        EXPECT_EQ(r->txtid.Length(), 0);
    }
    EXPECT_NE(dynamic_cast<TRoot*>(t->widgets.data[kWidgetRoot]), nullptr);
    EXPECT_NE(dynamic_cast<TImage*>(t->widgets.data[kWidgetImage]), nullptr);
    EXPECT_NE(dynamic_cast<TWText*>(t->widgets.data[kWidgetText]), nullptr);
    EXPECT_NE(dynamic_cast<TButton*>(t->widgets.data[kWidgetButton]), nullptr);
    // The dialog word does not build a TRoot. Its class is checked as TDialog further down.
    EXPECT_EQ(dynamic_cast<TRoot*>(t->widgets.data[kWidgetDialog]), nullptr);
    EXPECT_NE(dynamic_cast<TProgress*>(t->widgets.data[kWidgetProgress]), nullptr);
    EXPECT_NE(dynamic_cast<TTiledBG*>(t->widgets.data[kWidgetTiledBG]), nullptr);
    EXPECT_NE(dynamic_cast<TTextMulti*>(t->widgets.data[kWidgetTextMulti]), nullptr);
    EXPECT_NE(dynamic_cast<TTextInfo*>(t->widgets.data[kWidgetTextInfo]), nullptr);

    // The static_cast relies on the TRoot check above having passed for this slot.
    auto* root = static_cast<TRoot*>(t->widgets.data[kWidgetRoot]);
    // Root and dialog differ only in their default size_method: 0 here and 1 for the dialog. Both
    // start with one center tile across.
    EXPECT_EQ(root->size_method, 0);
    EXPECT_EQ(root->bgCenterTilesX, 1);
    auto* dialog = dynamic_cast<TDialog*>(t->widgets.data[kWidgetDialog]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size_method, 1);
    EXPECT_EQ(dialog->bgCenterTilesX, 1);
    EXPECT_EQ(dialog->bgCenterTilesY, 1);
    // A dialog starts with kModalDefault and no colour of its own until a key sets them.
    EXPECT_EQ(dialog->modal, kModalDefault);
    EXPECT_FALSE(dialog->hasColor);
    auto* tuner = dynamic_cast<TTuner*>(t->widgets.data[kWidgetTuner]);
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->step, 5);
    EXPECT_EQ(tuner->max, 100);
    EXPECT_FALSE(tuner->vertical);
    auto* check = dynamic_cast<TCheckBox*>(t->widgets.data[kWidgetCheckBox]);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->textAlign, 1);
    // The test pins this default offset exactly as the reader sets it.
    EXPECT_EQ(check->textOffset, -10000);
    EXPECT_EQ(static_cast<TTextMulti*>(t->widgets.data[kWidgetTextMulti])->mt_align, 1);
    EXPECT_EQ(static_cast<TTextMulti*>(t->widgets.data[kWidgetTextMulti])->row_add_dy, 0);
    EXPECT_EQ(static_cast<TTextInfo*>(t->widgets.data[kWidgetTextInfo])->infoType, 0);
    auto* textRecord = static_cast<TWText*>(t->widgets.data[kWidgetText]);
    EXPECT_EQ(textRecord->text.effect, 0);
    EXPECT_EQ(textRecord->text.givenFlags, 0);
}

// Type words are matched with case, so "Dialog" is no type word. An unknown key at top level still
// opens a block: a root named by the value ("d1"). A bare word with no value opens a root named by
// the word itself ("label").
TEST(TemplateReaderTest, UnknownTopLevelKeysOpenRoots) {
    auto t = Parse("Dialog = d1\n caption = x\nend\nlabel\nend\n");
    ASSERT_EQ(t->widgets.count, 2);
    EXPECT_EQ(t->widgets.data[0]->kind, kWidgetRoot) << "type words are case-sensitive";
    EXPECT_EQ(S(t->widgets.data[0]->name), "d1");
    EXPECT_NE(dynamic_cast<TRoot*>(t->widgets.data[0]), nullptr);
    EXPECT_EQ(t->widgets.data[1]->kind, kWidgetRoot) << "a bare word at top level";
    EXPECT_EQ(S(t->widgets.data[1]->name), "label");
}

// Placement keys inside child blocks. Alignment words map left/top to 0, center to 1 and
// right/bottom to 2. Fade pairs are delay then length in seconds, stored through Sec. Child c has
// no end, and the next child line starts a fresh placement for d rather than reusing c's.
TEST(TemplateReaderTest, ChildPlacementLines) {
    const std::string text =
        "dialog = d\n"
        " size = 10 10\n"
        " child = \"a\"\n"
        "  centered\n"
        "  position = 3 4\n"  // after the bare word: x 3 again, alignXInParent stays 1
        "  align = center\n"
        "  alignY = bottom\n"
        "  in = 0.5 0\n"
        " end\n"
        " child = b\n"
        "  position = centered, 40\n"
        "  alignX = right\n"
        "  alignXInParent = center\n"
        "  alignYInParent = bottom\n"
        "  in = 0.25 1.5\n"
        "  out = 1 .5\n"
        "  size = 99 99\n"  // not a placement key: ignored, and not the record's own
        " end\n"
        " child = c\n"
        "  alignX = left\n"
        "  alignY = top\n"
        " child = d\n"  // a second child line straight after: its own placement
        "  y = 5\n"
        "  position = -800 800\n"
        "  out = 5, 0\n"
        " end\n"
        "end\n";
    auto t = Parse(text);
    // Every placement value here is taken. The "size" inside child b is ignored as a non-placement
    // key, not refused as a bad value.
    EXPECT_EQ(templatetest::ValueFault(text), "");
    auto* d = Record<TDialog>(*t, "d");
    ASSERT_EQ(d->group.children.count, 4);
    // Keys before the first child line still belong to the dialog itself.
    EXPECT_EQ(d->width, 10) << "the size before the first child reaches the record";
    const WidgetContext& a = *d->group.children.data[0];
    EXPECT_EQ(S(a.name), "a");
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 4);
    // "centered" set alignXInParent to 1 and x to 0. The later "position = 3 4" rewrites x and y
    // only, so the centering stays.
    EXPECT_EQ(a.alignXInParent, 1);
    EXPECT_EQ(a.alignX, 1);
    EXPECT_EQ(a.alignY, 2);
    // "in = 0.5 0" switches the fade in on even with a zero length: delay 128, duration 0.
    EXPECT_TRUE(a.inEffect);
    EXPECT_EQ(a.inDelay, Sec(0.5));
    EXPECT_EQ(a.inDuration, 0);
    EXPECT_FALSE(a.outEffect);
    const WidgetContext& b = *d->group.children.data[1];
    // "centered" as the first position value gives x 0 with alignXInParent 1. The second value,
    // 40, is still read as y.
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.alignXInParent, 1);
    EXPECT_EQ(b.y, 40);
    EXPECT_EQ(b.alignX, 2);
    EXPECT_EQ(b.alignYInParent, 2);
    EXPECT_EQ(b.inDelay, Sec(0.25));
    EXPECT_EQ(b.inDuration, Sec(1.5));
    EXPECT_TRUE(b.outEffect);
    // "out = 1 .5" is read as 256 then 128. A leading point is accepted as a number.
    EXPECT_EQ(b.outDelay, Sec(1));
    EXPECT_EQ(b.outDuration, Sec(0.5));
    const WidgetContext& c = *d->group.children.data[2];
    // Child c gave only alignment words, which were left and top, so every field stays 0.
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.alignX, 0);
    EXPECT_EQ(c.alignY, 0);
    const WidgetContext& dd = *d->group.children.data[3];
    // The last position line wins over the earlier "y = 5". -800 and 800 are the bounds the reader
    // still accepts.
    EXPECT_EQ(dd.x, -800);
    EXPECT_EQ(dd.y, 800);
    EXPECT_EQ(dd.outDelay, Sec(5));
    EXPECT_EQ(dd.outDuration, 0);
}

// A bare "centered" after a position resets x to 0 and leaves y as given. In the earlier child,
// the position came after the word and so kept its x.
TEST(TemplateReaderTest, BareCenteredKeepsY) {
    auto t = Parse("dialog = d\n child = a\n position = 5 6\n centered\n end\nend\n");
    const WidgetContext& a = *Record<TDialog>(*t, "d")->group.children.data[0];
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 6);
    EXPECT_EQ(a.alignXInParent, 1);
}

// In a button, a child line opens a list that places nothing, so "caption = two" is swallowed
// until its end. In the dialog, "actions" opens a binding list, and after its end the modal key
// reaches the record again. For text u, the bare value "actions" switches to a binding list, so
// that caption and the next one are lost.
TEST(TemplateReaderTest, NestedEndsAndListsInNonDialogs) {
    auto t = Parse(
        "button = b\n"
        " txtid = ONE\n"
        " child = x\n"  // no placement in a button; lines up to the next end are ignored
        " caption = two\n"
        " end\n"
        " caption = three\n"
        "end\n"
        "dialog = d\n"
        " actions\n"
        "  onCommand = b, go\n"
        " end\n"
        " modal = children\n"  // the binding list is closed: the record's own key again
        "end\n"
        "text = t\n caption = \"actions\"\nend\n"
        "text = u\n caption = actions\n caption = after\nend\n");
    auto* b = Record<TButton>(*t, "b");
    EXPECT_EQ(S(b->txtid), "ONE");
    EXPECT_EQ(S(b->text.caption), "three");
    auto* d = Record<TDialog>(*t, "d");
    EXPECT_EQ(d->modal, kModalChildren);
    ASSERT_EQ(d->group.actions.count, 1);
    EXPECT_EQ(S(Record<TWText>(*t, "t")->text.caption), "actions") << "quoted: reaches the record";
    EXPECT_EQ(Record<TWText>(*t, "u")->text.caption.Length(), 0) << "bare: switches to a binding list";
    // Text u is still kept although its block is left open at the end of the file: the final end
    // only closes the binding list.
    EXPECT_EQ(t->widgets.count, 4);
}

TEST(TemplateReaderTest, MissingEndsKeepLinesInTheOpenBlock) {
    // The first block has no end: the next opening line reaches it as an unknown property, and the
    // lines after it apply to the open record.
    auto t = Parse("text = a\n caption = A\nimage = b\n style = B\nend\nimage = c\n file = c.png\n");
    // Only a and c are records. "image = b" never opened a block, because a's block was still
    // open.
    ASSERT_EQ(t->widgets.count, 2);
    EXPECT_EQ(S(Record<TWText>(*t, "a")->text.caption), "A");
    EXPECT_EQ(S(Record<TWText>(*t, "a")->text.style), "B");
    // The file ends inside c's block, yet the whole-file read keeps c with its file value.
    EXPECT_EQ(S(Record<TImage>(*t, "c")->image.file), "c.png") << "a file ending inside a block keeps it";
    EXPECT_EQ(t->GetWidget("b"), nullptr);
}

// Ends at top level with no open block are skipped. Indentation does not matter: the indented end
// closes a, and the end after it is skipped again.
TEST(TemplateReaderTest, IndentedEndClosesAndExtraEndsAreHarmless) {
    auto t = Parse("end\nend\n   text = a\n      caption = A\n   end\nend\ntext = b\nend\n");
    ASSERT_EQ(t->widgets.count, 2);
    EXPECT_EQ(S(Record<TWText>(*t, "a")->text.caption), "A");
}

// Bindings accept quoted or bare ids, with a comma or a space between them. A line with only a
// widget id adds nothing, and "onClick" is not a binding key. So only play and back are stored,
// both under event 600, the only event these lines produce.
TEST(TemplateReaderTest, CommandBindings) {
    auto t = Parse(
        "root = r\n"
        " actions\n"
        "  onCommand = \"btn_play\", \"acn_play\"\n"
        "  onCommand = btn_back actionBack\n"
        "  onCommand = btn_lonely\n"
        "  onClick = btn_x, acn_x\n"
        " end\n"
        "end\n");
    auto* r = Record<TRoot>(*t, "r");
    ASSERT_EQ(r->group.actions.count, 2);
    // GetChildAction matches both the widget id and the event. The 601 lookup below shows that an
    // id alone is not enough.
    const ChildAction* play = r->group.GetChildAction(CommonString("btn_play"), 600);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(S(play->action), "acn_play");
    EXPECT_EQ(play->event, 600);
    // The written action word "actionBack" is stored as gc_strBackActionId.
    EXPECT_EQ(S(r->group.GetChildAction(CommonString("btn_back"), 600)->action), gc_strBackActionId);
    EXPECT_EQ(r->group.GetChildAction(CommonString("btn_play"), 601), nullptr);
    EXPECT_EQ(r->group.GetChildAction(CommonString("btn_lonely"), 600), nullptr);
}

// A record runs the first command a widget is bound to: a second binding of it in the same record,
// in one actions list or another, is refused as a key given twice is, naming both lines, and is
// not added. Another record may bind the same widget.
TEST(TemplateReaderTest, AWidgetBoundTwiceInOneRecordIsRefusedNamingBothLines) {
    // Each case pairs a file, the exact first refusal ValueFault should report ("" when none), and
    // a trace label.
    const struct {
        const char* text;
        const char* fault;
        const char* why;
    } cases[] = {
        {"root = r\n actions\n  onCommand = btn_stats, acn_stats\n  onCommand = btn_news, acn_news\n"
         "  onCommand = btn_stats, \"acn_news\"\n end\nend\n",
         "test.txt:5: onCommand = btn_stats, \"acn_news\": the command of the widget btn_stats is given twice, on "
         "lines 3 and 5",
         "the Stats button bound to the statistics and to the news"},
        {"dialog = d\n actions\n  onCommand = b, go\n  onCommand = \"b\", go\n end\nend\n",
         "test.txt:4: onCommand = \"b\", go: the command of the widget b is given twice, on lines 3 and 4",
         "one binding written twice, once quoted"},
        {"root = r\n actions\n  onCommand = b, go\n end\n size = 1, 1\n actions\n  onCommand = b, stop\n end\nend\n",
         "test.txt:7: onCommand = b, stop: the command of the widget b is given twice, on lines 3 and 7",
         "a second actions list of the same record"},
        {"root = r\n actions\n  onCommand = b, go\n end\nend\nroot = s\n actions\n  onCommand = b, stop\n end\nend\n",
         "", "two roots may each bind the widget"},
        {"root = r\n actions\n  onCommand = b, go\n  onCommand = c, go\n  onCommand = B, go\n end\nend\n", "",
         "two widgets bound to one command; ids differ by case"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The quotes on either side of a binding do not make it a different widget. The first line
        // wins and the fault names both line numbers.
        EXPECT_EQ(templatetest::ValueFault(c.text), c.fault);
    }
    // Parsing case 0 in full shows that the refused third binding did not replace or join the
    // first: btn_stats still runs acn_stats.
    auto t = Parse(cases[0].text);
    auto* r = Record<TRoot>(*t, "r");
    ASSERT_EQ(r->group.actions.count, 2) << "the refused binding is not added";
    EXPECT_EQ(S(r->group.GetChildAction(CommonString("btn_stats"), 600)->action), "acn_stats");
    EXPECT_EQ(S(r->group.GetChildAction(CommonString("btn_news"), 600)->action), "acn_news");
    // Case 3 is read without a fault. Each root keeps its own binding, so s sends b to "stop"
    // while r sends it to "go".
    auto two = Parse(cases[3].text);
    EXPECT_EQ(S(Record<TRoot>(*two, "s")->group.GetChildAction(CommonString("b"), 600)->action), "stop");
}

// A dialog's children are looked up by name: of two placements of one name in a record, the second
// would never be found. It is refused as a key given twice is, naming both lines; its placement
// lines stay its own. Another record may place the same child.
TEST(TemplateReaderTest, AChildPlacedTwiceInOneRecordIsRefusedNamingBothLines) {
    // Duplicate child placements: same record only, names compared after quote removal and with
    // case. A record type that places nothing never checks its child lines.
    const struct {
        const char* text;
        const char* fault;
        const char* why;
    } cases[] = {
        {"dialog = d\n child = btn_yes\n  position = 1, 2\n child = btn_no\n child = btn_yes\n"
         "  position = 3, 4\n end\nend\n",
         "test.txt:5: child = btn_yes: the child btn_yes is given twice, on lines 2 and 5",
         "a dialog placing its Yes button twice"},
        {"root = r\n child = \"img\"\n child = img\n end\nend\n",
         "test.txt:3: child = img: the child img is given twice, on lines 2 and 3", "a root; once quoted"},
        {"dialog = d\n child = a\n end\n child = a\n end\nend\n",
         "test.txt:4: child = a: the child a is given twice, on lines 2 and 4",
         "a second child list of the same record"},
        {"dialog = d\n child = a\n end\nend\ndialog = e\n child = a\n end\nend\n", "",
         "two dialogs may each place the child"},
        {"dialog = d\n child = a\n child = b\n child = A\n end\nend\n", "", "names that differ by case"},
        {"dialog = d\n child = a\n end\nend\n", "", "one child"},
        {"image = i\n child = a\n child = a\n end\nend\n", "", "a record that places nothing takes no child lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(templatetest::ValueFault(c.text), c.fault);
    }
    // Unlike a twin binding, the twin child is still stored by the whole-file read: three
    // children, with the second btn_yes taking its own position 3, 4.
    auto t = Parse(cases[0].text);
    auto* d = Record<TDialog>(*t, "d");
    ASSERT_EQ(d->group.children.count, 3);
    EXPECT_EQ(d->group.children.data[0]->x, 1) << "the second's lines are not taken for the first's";
    EXPECT_EQ(d->group.children.data[0]->y, 2);
    EXPECT_EQ(d->group.children.data[2]->x, 3);

    // The read of one record refuses it the same way.
    CTemplateReader reader;
    ::testing::internal::CaptureStderr();
    // With a file name given, a refusing single read returns null and writes the fault to stderr.
    // The fault is prefixed "ui: ", and the given name replaces "test.txt".
    EXPECT_EQ(reader.ReadWidgetFromBytes({cases[0].text, std::strlen(cases[0].text)}, "d", "ui\\t.txt"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ui: ui\\t.txt:5: child = btn_yes: the child btn_yes is given twice, on lines 2 and 5\n");
}

// An action that creates one record twice makes two widgets of one id, and a destroy finds only
// the first: the second create is refused naming both lines. Another action may create it, and
// one action may destroy what it creates.
TEST(TemplateReaderTest, ARecordCreatedTwiceByOneActionIsRefusedNamingBothLines) {
    // The eleven values a createV2 line takes after its name: x, y, four alignments, then fade
    // switch, delay and length in, and switch and length out.
    constexpr const char* kV2 = ", 0, 0, center, center, center, center, 1, 0, 0.25, 1, 0.2\n";
    // Each row is file text, expected first refusal, and trace label. In the first row the value
    // is cut after 40 characters, which ends at the third "center", then "...".
    const std::string cases[][3] = {
        {std::string("action = a\n create = dlg_news 0 0 left 0 0 0 0 0\n createV2 = \"dlg_news\"") + kV2 + "end\n",
         // A long value is shown by its first 40 characters.
         "test.txt:3: createV2 = \"dlg_news\", 0, 0, center, center, center...: the widget to create dlg_news is "
         "given twice, on lines 2 and 3",
         "create and createV2 of one record, once quoted"},
        {"action = a\n create = w 1 2 left 0 0 0 0 0\n destroy = w 0 0\n create = w 3 4 left 0 0 0 0 0\nend\n",
         "test.txt:4: create = w 3 4 left 0 0 0 0 0: the widget to create w is given twice, on lines 2 and 4",
         "a destroy between does not make the second create its own"},
        {"action = a\n destroy = w 0 0\n create = w 1 2 left 0 0 0 0 0\n destroy = w 0 0\nend\n", "",
         "a destroy and a create of one record"},
        {"action = a\n create = w 1 2 left 0 0 0 0 0\nend\naction = b\n create = w 1 2 left 0 0 0 0 0\nend\n", "",
         "two actions may each create the record"},
        {"action = a\n create = w 1 2 left 0 0 0 0 0\n create = W 1 2 left 0 0 0 0 0\nend\n", "",
         "names that differ by case"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[2]);
        // A destroy between two creates does not clear the first create. Destroy and create are
        // tracked apart, so destroying and then creating one name passes.
        EXPECT_EQ(templatetest::ValueFault(c[0]), c[1]);
    }
    // The read of one action refuses it the same way.
    CTemplateReader reader;
    ::testing::internal::CaptureStderr();
    // The single-action read refuses the action whose create is repeated, on the same lines the
    // whole-file check names.
    EXPECT_EQ(reader.ReadActionFromBytes({cases[1][0].data(), cases[1][0].size()}, "a", "ui\\t.txt"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ui: ui\\t.txt:4: create = w 3 4 left 0 0 0 0 0: the widget to create w is given twice, on lines 2 "
              "and 4\n");
    // Each read starts afresh: what one action created is no twin of the next's.
    const std::string& two = cases[3][0];
    // One reader reads two actions from case 3, and both create w. Neither is refused, so the
    // names one read saw created do not carry into the next read.
    std::unique_ptr<TAction> a(reader.ReadActionFromBytes({two.data(), two.size()}, "a", "ui\\t.txt"));
    std::unique_ptr<TAction> b(reader.ReadActionFromBytes({two.data(), two.size()}, "b", "ui\\t.txt"));
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
}

// Builds one file holding 20,000 children, 20,000 bindings, 20,000 destroy steps and 20,000 image
// records. It checks each list's count, its first and last entries, and that its capacity is the
// doubling series from its own starting step.
TEST(TemplateReaderTest, LongListsGrowByDoublingAndReadEveryLineInOrder) {
    // 20,000 lines of each list kind; a list that grew one element at a time would copy itself
    // once per line (130,000 lines took 21 s).
    constexpr int kLines = 20000;
    // The size line keeps the dialog's own keys ahead of the child lines, as the placement test
    // requires.
    std::string text = "dialog = d\n size = 10 10\n";
    for (int i = 0; i < kLines; ++i) text += " child = c" + std::to_string(i) + "\n";
    text += " actions\n";
    for (int i = 0; i < kLines; ++i) text += "  onCommand = b" + std::to_string(i) + ", a" + std::to_string(i) + "\n";
    text += " end\nend\naction = many\n";
    for (int i = 0; i < kLines; ++i) text += " destroy = w" + std::to_string(i) + ", 0, 0\n";
    text += "end\n";
    for (int i = 0; i < kLines; ++i) text += "image = i" + std::to_string(i) + "\nend\n";
    auto t = Parse(text);

    // From a list's own step s the room doubles: s, 2s, 4s, ... the first at least the count.
    const auto doubled = [](int step, int count) {
        // From step 1 the room runs 1, 2, 4, ... 16384, 32768, so 20,000 entries give 32768. The
        // widget list starts at 5, so 20,001 records give 5 * 4096 = 20480.
        int room = step;
        while (room < count) room *= 2;
        return room;
    };
    auto* d = Record<TDialog>(*t, "d");
    ASSERT_EQ(d->group.children.count, kLines);
    EXPECT_EQ(d->group.children.capacity, doubled(1, kLines));
    EXPECT_EQ(S(d->group.children.data[0]->name), "c0");
    EXPECT_EQ(S(d->group.children.data[kLines - 1]->name), "c19999");
    ASSERT_EQ(d->group.actions.count, kLines);
    EXPECT_EQ(d->group.actions.capacity, doubled(1, kLines));
    // A lookup deep in the list shows each binding kept its own pair in order.
    EXPECT_EQ(S(d->group.GetChildAction(CommonString("b12345"), 600)->action), "a12345");
    ASSERT_EQ(t->actions.count, 1);
    const TAction& a = *t->actions.data[0];
    ASSERT_EQ(a.steps.count, kLines);
    EXPECT_EQ(a.steps.capacity, doubled(1, kLines));
    EXPECT_EQ(S(a.steps.data[kLines - 1]->name), "w19999");
    // The image records plus the dialog make the 20,001 widgets.
    ASSERT_EQ(t->widgets.count, kLines + 1);
    EXPECT_EQ(t->widgets.capacity, doubled(5, kLines + 1));
    EXPECT_EQ(S(t->widgets.data[kLines]->name), "i19999");
}

// A destroy line takes a name, an out-fade switch and a fade length in seconds. "nothing" is no
// step key in an action, so it adds neither a step nor a fault.
TEST(TemplateReaderTest, DestroySteps) {
    const std::string text =
        "action = acn\n"
        " destroy = dlg_a, 0, 0\n"
        " destroy = dlg_b 1 0\n"
        " destroy = dlg_c 1 0.5\n"
        " destroy = \"dlg_d\", 0, 5\n"
        " nothing = x\n"
        "end\n";
    auto t = Parse(text);
    EXPECT_EQ(templatetest::ValueFault(text), "");
    ASSERT_EQ(t->actions.count, 1);
    const TAction& a = *t->actions.data[0];
    EXPECT_EQ(S(a.name), "acn");
    ASSERT_EQ(a.steps.count, 4) << "every step line adds a step, other keys none";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.steps.data[i]->type, kStepDestroy);
    EXPECT_EQ(S(a.steps.data[0]->name), "dlg_a");
    EXPECT_FALSE(a.steps.data[0]->context.outEffect);
    // "1 0" switches the fade on with a zero length.
    EXPECT_TRUE(a.steps.data[1]->context.outEffect);
    EXPECT_EQ(a.steps.data[1]->context.outDuration, 0);
    EXPECT_EQ(a.steps.data[2]->context.outDuration, Sec(0.5));
    EXPECT_EQ(S(a.steps.data[3]->name), "dlg_d");
    // With the switch at 0 the length is still stored: 5 s becomes 1280.
    EXPECT_FALSE(a.steps.data[3]->context.outEffect);
    EXPECT_EQ(a.steps.data[3]->context.outDuration, Sec(5));
}

// A create line gives name, x, y, horizontal alignment, in switch, in delay, in length, out switch
// and out length. It has no out delay and no vertical alignments, which stay 0. createV2 adds
// alignY and both parent alignments. Neither form sets the context's own name.
TEST(TemplateReaderTest, CreateSteps) {
    const std::string text =
        "action = acn\n"
        " create = w 12 34 left 0 0 0 0 0\n"
        " create = x centered 40 center 1 0.5 1.25 1 0.75\n"
        " create = \"y\" -5 6 right 0 2 0 0 0\n"
        " createV2 = v 1 2 right center center bottom 1 0.5 1 1 2\n"
        " createV2 = u, -800, 800, left, left, top, top, 0, 0, 0, 0, 0\n"
        "end\n";
    auto t = Parse(text);
    EXPECT_EQ(templatetest::ValueFault(text), "");
    const TAction& a = *t->actions.data[0];
    // Each step's name and placement in one line; times in 1/256 s.
    const auto described = [&a](int i) {
        const ActionStep& s = *a.steps.data[i];
        const WidgetContext& c = s.context;
        return S(s.name) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) + " align " +
               std::to_string(c.alignX) + "/" + std::to_string(c.alignY) + " in parent " +
               std::to_string(c.alignXInParent) + "/" + std::to_string(c.alignYInParent) + " in " +
               std::to_string(c.inEffect) + " " + std::to_string(c.inDelay) + "+" + std::to_string(c.inDuration) +
               " out " + std::to_string(c.outEffect) + " " + std::to_string(c.outDelay) + "+" +
               std::to_string(c.outDuration) + (s.type == kStepCreate ? "" : " destroy") +
               (c.name.Length() == 0 ? "" : " named");
    };
    // Row two: 0.5 s gives 128, 1.25 s gives 320 and 0.75 s gives 192, while "centered" sets x 0
    // and the parent alignment 1. Row four: 2 s out becomes 512.
    const std::vector<std::string> expected = {
        "w at 12,34 align 0/0 in parent 0/0 in 0 0+0 out 0 0+0",
        "x at 0,40 align 1/0 in parent 1/0 in 1 128+320 out 1 0+192",  // centered; no vertical alignment
        "y at -5,6 align 2/0 in parent 0/0 in 0 512+0 out 0 0+0",
        "v at 1,2 align 2/1 in parent 1/2 in 1 128+256 out 1 0+512",
        "u at -800,800 align 0/0 in parent 0/0 in 0 0+0 out 0 0+0",
    };
    ASSERT_EQ(a.steps.count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(described(i), expected[static_cast<std::size_t>(i)]) << i;
}

// A placement or step value its key does not take is refused with its member, line, key and value
// (a long value shown by its first 40 characters); a step line still adds its step, named, at the
// default placement. Every step line gives every value of its key.
TEST(TemplateReaderTest, PlacementAndStepValuesAKeyDoesNotTakeAreRefusedNamingTheLine) {
    // Each case writes one refused value after a dialog's child line or inside an action. The loop
    // then reads the same text in full to see what the refusal left behind.
    const std::string dialog = "dialog = d\n child = a\n";
    const std::string action = "action = acn\n";
    const struct {
        std::string text;
        const char* fault;
        const char* why;
    } cases[] = {
        {dialog + "  position = 30000, 12\n end\nend\n",
         "test.txt:3: position = 30000, 12: 30000 is outside -800 to 800", "the Play button at a huge position"},
        {dialog + "  position = 4, -801\n end\nend\n", "test.txt:3: position = 4, -801: -801 is outside -800 to 800",
         "a place past a screen above"},
        {dialog + "  position = 17\n end\nend\n", "test.txt:3: position = 17: 1 value where 2 are expected",
         "a position of one number"},
        {dialog + "  position = middle, 4\n end\nend\n",
         "test.txt:3: position = middle, 4: \"middle\" is neither centered nor a whole number from -800 to 800",
         "a word that is not centered"},
        {dialog + "  alignX = Right\n end\nend\n",
         "test.txt:3: alignX = Right: \"Right\" is none of left, center, right", "alignment words are case-sensitive"},
        {dialog + "  alignYInParent = right\n end\nend\n",
         "test.txt:3: alignYInParent = right: \"right\" is none of top, center, bottom", "a word of the other axis"},
        {dialog + "  in = 30000, 0.25\n end\nend\n", "test.txt:3: in = 30000, 0.25: 30000 is outside 0 to 5",
         "a huge fade delay"},
        {dialog + "  in = 0.5\n end\nend\n", "test.txt:3: in = 0.5: 1 value where 2 are expected",
         "a fade without its length"},
        {dialog + "  out = -1 .5\n end\nend\n", "test.txt:3: out = -1 .5: -1 is outside 0 to 5", "a negative delay"},
        {dialog + "  in = 0, soon\n end\nend\n", "test.txt:3: in = 0, soon: \"soon\" is not a number",
         "a length in words"},
        {dialog + "  alignX = left\n  alignX = right\n end\nend\n",
         "test.txt:4: alignX = right: the key alignX is given twice, on lines 3 and 4",
         "a placement's key twice: the first stands"},
        {action + " createV2 = \"dlg_pause\", 30000, 0, center, center, center, center, 1, 0, 0.25, 1, 0.2\nend\n",
         "test.txt:2: createV2 = \"dlg_pause\", 30000, 0, center, center, c...: 30000 is outside -800 to 800",
         "createV2 far off screen"},
        {action + " createV2 = \"dlg_pause\"\nend\n",
         "test.txt:2: createV2 = \"dlg_pause\": 1 value where 12 are expected", "createV2 without its numbers"},
        {action + " createV2 = v, 1, 2, center, center, center, center\nend\n",
         "test.txt:2: createV2 = v, 1, 2, center, center, center, center: 7 values where 12 are expected",
         "createV2 without its fades"},
        {action + " createV2 = v centered 40 center center center center 1 0 0.25 1 0.2\nend\n",
         "test.txt:2: createV2 = v centered 40 center center center cente...: \"centered\" is not a whole number",
         "createV2 takes no centered"},
        {action + " createV2 = v 0 0 center center center middle 1 0 0.25 1 0.2\nend\n",
         "test.txt:2: createV2 = v 0 0 center center center middle 1 0 0....: \"middle\" is none of top, center, "
         "bottom",
         "a vertical alignment that is no word of it"},
        {action + " createV2 = v 0 0 center center center center 2 0 0.25 1 0.2\nend\n",
         "test.txt:2: createV2 = v 0 0 center center center center 2 0 0....: 2 is outside 0 to 1",
         "a fade switch of 2"},
        {action + " create = w 1 2 left 0 0 0 0 0 0\nend\n",
         "test.txt:2: create = w 1 2 left 0 0 0 0 0 0: more than 9 values", "a create line running on"},
        {action + " create = w 1 2\nend\n", "test.txt:2: create = w 1 2: 3 values where 9 are expected",
         "a create line without its alignment and fades"},
        {action + " destroy = dlg_a\nend\n", "test.txt:2: destroy = dlg_a: 1 value where 3 are expected",
         "a destroy line without its fade"},
        {action + " destroy = dlg_a 1 6\nend\n", "test.txt:2: destroy = dlg_a 1 6: 6 is outside 0 to 5",
         "a fade-out longer than a player waits"},
        {action + " destroy =\nend\n", "test.txt:2: destroy = : 0 values where 3 are expected", "an empty step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(templatetest::ValueFault(c.text), c.fault);
        auto t = Parse(c.text);
        ASSERT_NE(t, nullptr);
        // Action cases leave one action with one step. Dialog cases leave none, so the other
        // branch inspects the placed child.
        if (t->actions.count == 1) {
            ASSERT_EQ(t->actions.data[0]->steps.count, 1) << "a refused step line still adds its step";
            const ActionStep& step = *t->actions.data[0]->steps.data[0];
            // A refused step keeps none of its values. Even the valid ones, such as y 0 in "30000,
            // 0", leave the step at the default placement.
            EXPECT_EQ(step.context.x, 0);
            EXPECT_EQ(step.context.alignX, 0);
            EXPECT_FALSE(step.context.inEffect);
        } else {
            // A refused placement line changes nothing. For "position = 30000, 12" the valid 12 is
            // not taken for y either, and of a key given twice the first ("left", 0) stands.
            const WidgetContext& placed = *Record<TDialog>(*t, "d")->group.children.data[0];
            EXPECT_EQ(placed.x, 0);
            EXPECT_EQ(placed.y, 0);
            EXPECT_EQ(placed.alignX, 0);
            EXPECT_EQ(placed.alignYInParent, 0);
            EXPECT_FALSE(placed.inEffect);
            EXPECT_FALSE(placed.outEffect);
        }
    }
}

TEST(TemplateReaderTest, StepLinesOutsideActionsChangeNothing) {
    CTemplateReader reader;
    TTemplate t;
    // SetActionProperty is fed with no action open, as a step line outside any action block would
    // be.
    reader.SetTemplate(&t);
    CommonStringRS<50> key("create");
    CommonStringRS<50> value("w 1 2");
    // With a null action the step key adds no action to the template.
    reader.SetActionProperty(key, value, nullptr);
    EXPECT_EQ(t.actions.count, 0);
    // In a widget block the same key is a property no record takes.
    auto parsed = Parse("image = i\n create = w 1 2\nend\n");
    EXPECT_EQ(parsed->actions.count, 0);
}

// Shared file: a dialog named dlg with two child lists, a second dialog with the same name, a
// quoted action name, a plain action with two steps, and an action "open" that never ends.
const char kFile[] =
    "dialog = dlg\n"
    " child = first\n"
    " end\n"
    " child = second\n"
    " end\n"
    "end\n"
    "dialog = dlg\n caption = later\nend\n"
    "action = \"quoted\"\n destroy = a, 0, 0\nend\n"
    "action = plain\n destroy = b, 0, 0\n create = c, 0, 0, left, 0, 0, 0, 0, 0\nend\n"
    "action = open\n destroy = z, 0, 0\n";

TEST(TemplateReaderTest, ReadWidgetStopsAtTheFirstEnd) {
    CTemplateReader reader;
    // The single read looks for the first block named dlg. The end of its first child list ends
    // the record, so "second" is never read.
    TWidget* record = reader.ReadWidgetFromBytes({kFile, std::strlen(kFile)}, "dlg");
    ASSERT_NE(record, nullptr);
    auto* dialog = dynamic_cast<TDialog*>(record);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kind, kWidgetDialog);
    ASSERT_EQ(dialog->group.children.count, 1) << "the end of the child list ends the record";
    EXPECT_EQ(S(dialog->group.children.data[0]->name), "first");
    // The caller owns what the single read returns and deletes it.
    delete record;
    EXPECT_EQ(reader.ReadWidgetFromBytes({kFile, std::strlen(kFile)}, "nope"), nullptr);
    // A missing name or a null name both give null rather than a record.
    EXPECT_EQ(reader.ReadWidgetFromBytes({kFile, std::strlen(kFile)}, nullptr), nullptr);
    const char open[] = "text = t\n caption = x\n";
    // A block with no end gives no record, although the whole-file read would keep it.
    EXPECT_EQ(reader.ReadWidgetFromBytes({open, std::strlen(open)}, "t"), nullptr) << "no end before the file ends";
}

TEST(TemplateReaderTest, ReadActionMatchesTheNameAsWritten) {
    CTemplateReader reader;
    const std::span<const char> bytes{kFile, std::strlen(kFile)};
    // The name is compared as written in the file, quotes included. Only the quoted form finds it,
    // and the stored name drops the quotes.
    EXPECT_EQ(reader.ReadActionFromBytes(bytes, "quoted"), nullptr) << "written in quotes: a plain name differs";
    TAction* quoted = reader.ReadActionFromBytes(bytes, "\"quoted\"");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(S(quoted->name), "quoted") << "stored without the quotes";
    EXPECT_EQ(quoted->steps.count, 1);
    delete quoted;
    TAction* plain = reader.ReadActionFromBytes(bytes, "plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->steps.count, 2);
    EXPECT_EQ(plain->steps.data[1]->type, kStepCreate);
    delete plain;
    // The open action is refused by the single read because it has no end.
    EXPECT_EQ(reader.ReadActionFromBytes(bytes, "open"), nullptr) << "no end before the file ends";
    EXPECT_EQ(reader.ReadActionFromBytes(bytes, nullptr), nullptr);

    // The whole-file read keeps both dialogs; lookups find the first.
    auto t = Parse(kFile);
    EXPECT_EQ(t->widgets.count, 2);
    // Both dialogs named dlg are built, but GetWidget returns the earlier one.
    EXPECT_EQ(t->GetWidget("dlg"), t->widgets.data[0]);
    EXPECT_EQ(t->actions.count, 3);
    // The whole-file read keeps the unterminated action with the one step it reached.
    EXPECT_EQ(t->GetAction(CommonString("open"))->steps.count, 1);
}

TEST(TemplateReaderTest, FileEntryPointsReadFromTheStart) {
    // The file is read through a memory file holding a heap copy of kFile. Attach returns 1 on
    // this block.
    CMemoryFile file;
    const std::size_t size = std::strlen(kFile);
    void* block = std::malloc(size);
    std::memcpy(block, kFile, size);
    ASSERT_EQ(file.Attach(block, static_cast<int>(size)), 1);
    // Moving the position to 20 before the read shows that ReadTemplate does not start from the
    // current position. The full counts still come out.
    file.Seek(20, FileSeek::Start);
    CTemplateReader reader;
    TTemplate t;
    reader.SetTemplate(&t);
    EXPECT_EQ(reader.ReadTemplate(&file), 1);
    EXPECT_EQ(t.widgets.count, 2);
    EXPECT_EQ(t.actions.count, 3);
    // The widget and action reads work on the same file after ReadTemplate already went through
    // it, so each starts again from the beginning.
    TWidget* record = reader.ReadWidget(&file, "dlg");
    ASSERT_NE(record, nullptr);
    delete record;
    TAction* action = reader.ReadAction(&file, "plain");
    ASSERT_NE(action, nullptr);
    delete action;
}

}  // namespace

namespace {

// The template of text through the checked read, with its faults.
std::unique_ptr<TTemplate> Checked(const std::string& text, std::vector<std::string>& faults) {
    CTemplateReader reader;
    return std::unique_ptr<TTemplate>(reader.ReadTemplateChecked({text.data(), text.size()}, "t\\ui.txt", faults));
}

}  // namespace

// The checked read refuses a member larger than 1 MiB before parsing it (the game's own template is
// 71 KB); one of exactly 1 MiB is read. A template of 200,000 records would otherwise be built whole.
TEST(TemplateReaderTest, ACheckedReadRefusesMoreThanOneMebibyteBeforeParsing) {
    // One 14-byte record, then lines of slashes up to exactly 1 MiB. Each line is at most 100
    // slashes plus a newline, and the last is cut to fit: with 5 bytes left it is 4 slashes and a
    // newline.
    const std::string record = "image = i\nend\n";
    std::string text = record;
    // Comment lines up to exactly 1 MiB: the reader parses them.
    while (text.size() < (1u << 20))
        text += std::string(std::min<std::size_t>(100, (1u << 20) - text.size() - 1), '/') + "\n";
    ASSERT_EQ(text.size(), 1u << 20);
    std::vector<std::string> faults;
    auto read = Checked(text, faults);
    ASSERT_NE(read, nullptr);
    // At exactly 1048576 bytes the read parses and reports nothing.
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(read->widgets.count, 1);

    // One more byte makes 1048577. The read returns no template at all, and the single fault gives
    // both sizes.
    text += "\n";
    EXPECT_EQ(Checked(text, faults), nullptr);
    EXPECT_EQ(faults,
              std::vector<std::string>{"t\\ui.txt: it holds 1048577 bytes, more than the 1048576 a template may have"});
}

// Every fault of the checked read, in order: a block left open (then no structure check, whose
// references a cut file would miss), the first value refused, the structure's faults.
TEST(TemplateReaderTest, ACheckedReadGivesEveryFaultInOrder) {
    std::vector<std::string> faults;
    auto good = Checked("root = r\n child = b\n  position = 1, 2\n end\nend\nbutton = b\n size = 40 30\nend\n", faults);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(faults, std::vector<std::string>{});

    auto cut = Checked("button = b\n size = 40 30\nend\nbutton = c\n size = 4\n", faults);
    ASSERT_NE(cut, nullptr) << "the template is given for a checker to look further";
    EXPECT_EQ(cut->widgets.count, 2);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "t\\ui.txt is damaged: the file ends inside the block of the widget c (no \"end\"): it is "
                          "cut short",
                          "t\\ui.txt:5: size = 4: 1 numbers where 2 are expected"}));

    auto twins = Checked("button = b\n frame = -2\nend\nbutton = b\nend\nbuton = x\nend\n", faults);
    ASSERT_NE(twins, nullptr);
    EXPECT_EQ(
        faults,
        (std::vector<std::string>{
            "t\\ui.txt:2: frame = -2: -2 is outside 0 to 4095",
            "t\\ui.txt:6: \"buton = x\": \"buton\" is no widget type (root, image, text, button, dialog, "
            "progress, tiledBG, tuner, text_multi, checkBox, textInfo)",
            "t\\ui.txt:4: the record b is given twice, on lines 1 and 4: only the first would ever be built"}));
}

// The single reads refuse a record or an action whose values are refused, naming the member and
// the line on stderr; a value outside the block asked for is none of theirs.
TEST(TemplateReaderTest, SingleReadsRefuseABlockWithARefusedValue) {
    // Two good blocks, b and go, and two refused blocks, bad and lost, in one text. The single
    // reads take only the block asked for, so b and go are read although the text holds faults
    // elsewhere.
    const std::string text =
        "button = b\n size = 40 30\nend\n"
        "button = bad\n size = 40 3000\nend\n"
        "action = go\n createV2 = b, 0, 0, center, center, center, center, 1, 0, 0.25, 1, 0.2\nend\n"
        "action = lost\n createV2 = b\nend\n";
    const std::span<const char> bytes{text.data(), text.size()};
    CTemplateReader reader;
    std::unique_ptr<TWidget> good(reader.ReadWidgetFromBytes(bytes, "b", "ui\\t.txt"));
    EXPECT_NE(good, nullptr);
    std::unique_ptr<TAction> go(reader.ReadActionFromBytes(bytes, "go", "ui\\t.txt"));
    ASSERT_NE(go, nullptr);
    // createV2's seventh value is the vertical parent alignment: "center" gives 1.
    EXPECT_EQ(go->steps.data[0]->context.alignYInParent, 1);

    ::testing::internal::CaptureStderr();
    // Each refused single read returns null and writes one "ui: " line giving the file name, the
    // line, the key, the value and the reason.
    EXPECT_EQ(reader.ReadWidgetFromBytes(bytes, "bad", "ui\\t.txt"), nullptr);
    EXPECT_EQ(reader.ReadActionFromBytes(bytes, "lost", "ui\\t.txt"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ui: ui\\t.txt:5: size = 40 3000: 3000 is outside 0 to 800\n"
              "ui: ui\\t.txt:11: createV2 = b: 1 value where 12 are expected\n");

    // Appending 1 MiB of newlines pushes the text over the limit even though the blocks are the
    // same. The single read then refuses b before any parsing.
    std::string large = text + std::string(1u << 20, '\n');
    ::testing::internal::CaptureStderr();
    // With no file name given, the stderr message names the member "template".
    EXPECT_EQ(reader.ReadWidgetFromBytes({large.data(), large.size()}, "b"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ui: template: it holds " + std::to_string(large.size()) +
                                                            " bytes, more than the 1048576 a template may have\n");
}
