#!/usr/bin/env python3
"""The mutation tool's changes and its equivalents list, on snippets whose mutants are known.

Each case is a piece of C++ and the changes expected of it (kind, first and last line, the changed
statement as the list shows it), written by hand from what each kind of change is to do; the test
compares them with what scripts/mutate.py makes. Then the list's own checks: an entry that matches
no change, one given twice, one of a file that is not there, a line that is not five fields.

Usage: mutate_mutants_check.py <source dir>
"""
import hashlib
import importlib.util
import os
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None


def load_tool():
    spec = importlib.util.spec_from_file_location("mutate", os.path.join(SOURCE, "scripts", "mutate.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


mutate = load_tool()


def changes(text, kinds=None):
    """(kind, first line, last line, changed statement) of a snippet, as the list would give them."""
    out = []
    for m in mutate.file_mutants("x.cpp", text):
        if kinds is None or m["kind"] in kinds:
            out.append((m["kind"], m["line"], m["end"], mutate.normal(m["after"])))
    return sorted(out)


STATEMENT_KINDS = {"delete", "return", "init", "case"}


class StatementMutants(unittest.TestCase):
    def check(self, text, expected):
        self.assertEqual(changes(text, STATEMENT_KINDS), sorted(expected))

    def test_a_call_over_several_lines_is_deleted_whole(self):
        self.check("void F() {\n"
                   "    Draw(a,\n"
                   "         b);\n"
                   "    Tell(\"x\");\n"
                   "}\n",
                   [("delete", 2, 3, ";"), ("delete", 4, 4, ";")])

    def test_a_block_is_not_a_statement_to_delete(self):
        # The if and its block, the function and the lambda each hold statements of their own.
        self.check("void F() {\n"
                   "    if (a) {\n"
                   "        Go();\n"
                   "    }\n"
                   "    Each(list, [](int v) {\n"
                   "        Use(v);\n"
                   "    });\n"
                   "}\n",
                   [("delete", 3, 3, ";"), ("delete", 5, 7, ";"), ("delete", 6, 6, ";")])

    def test_value_returns_become_the_zero_value(self):
        self.check("int F(int v) {\n"
                   "    if (v > 2) return Scale(v);\n"
                   "    return Sum(v,\n"
                   "               v);\n"
                   "}\n"
                   "bool G() { return ready && open; }\n",
                   [("return", 2, 2, "if (v > 2) return {};"), ("delete", 2, 2, ";"), ("return", 3, 4, "return {};"),
                    ("return", 6, 6, "bool G() { return {}; }")])

    def test_a_return_of_a_zero_value_already_is_left_alone(self):
        # Each line is deleted whole but the one with a brace in it.
        self.check("int F(int v) {\n"
                   "    if (v) return 0;\n"
                   "    if (v > 1) return false;\n"
                   "    if (v > 2) return nullptr;\n"
                   "    if (v > 3) return {};\n"
                   "    if (v > 4) return true;\n"
                   "    return;\n"
                   "}\n",
                   [("delete", 2, 2, ";"), ("delete", 3, 3, ";"), ("delete", 4, 4, ";"), ("delete", 6, 6, ";"),
                    ("delete", 7, 7, ";")])

    def test_initialised_declarations_start_from_the_zero_value(self):
        self.check("void F(int v) {\n"
                   "    const int n = Count(v);\n"
                   "    std::string name(Base(v), 3);\n"
                   "    TRect box{1, 2, 3, 4};\n"
                   "    auto it = table.find(v);\n"
                   "    const float w = Width(), h = Height();\n"
                   "    int sum = First(v) +\n"
                   "              Second(v);\n"
                   "}\n",
                   [("init", 2, 2, "const int n{};"), ("init", 3, 3, "std::string name{};"),
                    ("init", 4, 4, "TRect box{};"),
                    ("init", 5, 5, "auto it = std::remove_cvref_t<decltype(table.find(v))>{};"),
                    ("init", 6, 6, "const float w{}, h = Height();"), ("init", 7, 8, "int sum{};")])

    def test_declarations_that_have_no_other_start_are_left_alone(self):
        # A zero start already, a reference that cannot bind a new value, a function declared, a
        # lambda (whose return `return {};` would leave without a type), an array whose length is
        # its initialiser's, no initialiser at all.
        self.check("int Twice(int a);\n"
                   "void F(int v) {\n"
                   "    int n = 0;\n"
                   "    bool seen = false;\n"
                   "    Thing* p = nullptr;\n"
                   "    Thing& t = Pick(v);\n"
                   "    auto go = [&](int x) { return x + v; };\n"
                   "    const int table[] = {1, 2};\n"
                   "    int later;\n"
                   "}\n",
                   [])

    def test_a_deleted_or_defaulted_member_is_no_statement(self):
        self.check("class CScope {\n"
                   "    CScope(const CScope&) = delete;\n"
                   "    CScope& operator=(const CScope&) = default;\n"
                   "};\n",
                   [])

    def test_a_const_reference_starts_from_a_new_value(self):
        self.check("void F(int v) {\n"
                   "    const Thing& t = Pick(v);\n"
                   "}\n",
                   [("init", 2, 2, "const Thing& t{};")])

    def test_each_case_label_is_removed_alone(self):
        self.check("int F(int v) {\n"
                   "    switch (v) {\n"
                   "        case ENOSPC:\n"
                   "        case EDQUOT:\n"
                   "            return Full;\n"
                   "        case Kind::kDenied: return Denied;\n"
                   "        default:\n"
                   "            return Failed;\n"
                   "    }\n"
                   "}\n",
                   [("case", 3, 3, ";"), ("case", 4, 4, ";"), ("return", 5, 5, "return {};"),
                    ("case", 6, 6, "; return Denied;"), ("return", 6, 6, "case Kind::kDenied: return {};"),
                    ("return", 8, 8, "return {};")])


class LineMutants(unittest.TestCase):
    def test_nothing_inside_a_literal_or_a_comment_changes(self):
        self.assertEqual(changes("void F() {\n"
                                 "    Say(\"a < b && c\");  // x < y || z\n"
                                 "    /* 1 + 2 */ Say('<');\n"
                                 "}\n"),
                         [("delete", 2, 2, ";"), ("delete", 3, 3, ";")])

    def test_operators_constants_and_conditions(self):
        self.assertEqual(changes("void F(int v) {\n"
                                 "    if (ready) Go(v + 2);\n"
                                 "}\n"),
                         sorted([("aor", 2, 2, "if (ready) Go(v - 2);"), ("const", 2, 2, "if (ready) Go(v + 3);"),
                                 ("const", 2, 2, "if (ready) Go(v + 1);"), ("cond", 2, 2, "if (!(ready)) Go(v + 2);"),
                                 ("delete", 2, 2, ";")]))

    def test_one_text_twice_is_told_apart_by_its_place(self):
        # The same statement at two depths: the first is statement 0 of its text, the second 1.
        ms = mutate.file_mutants("x.cpp", "void F() {\n    Tick();\n    if (a) {\n        Tick();\n    }\n}\n")
        deletes = [(m["line"], m["twin"]) for m in ms if m["kind"] == "delete" and mutate.normal(m["before"]) == "Tick();"]
        self.assertEqual(deletes, [(2, 0), (4, 1)])


class EquivalentsList(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        os.makedirs(os.path.join(self.root, "src"))
        with open(os.path.join(self.root, "src", "A.cpp"), "w") as f:
            f.write("int F(int v) {\n    if (v < 0) return 0;\n    return v;\n}\n")
        self.saved_root = mutate.ROOT
        mutate.ROOT = self.root

    def tearDown(self):
        mutate.ROOT = self.saved_root
        self.folder.cleanup()

    def entries(self, text):
        path = os.path.join(self.root, "list.txt")
        with open(path, "w") as f:
            f.write(text)
        return mutate.read_equivalents(path)[0]

    def test_a_matching_entry_is_found_and_its_reason_kept(self):
        entries = self.entries("# a comment\nsrc/A.cpp\t1\tif (v < 0) return 0;\tif (v <= 0) return 0;\tat 0 both give 0\n")
        problems, matched = mutate.check_equivalents(entries, None, "list.txt")
        self.assertEqual(problems, [])
        self.assertEqual([e["why"] for e in matched.values()], ["at 0 both give 0"])

    def test_an_entry_that_matches_nothing_names_its_line(self):
        entries = self.entries("src/A.cpp\t1\tif (v < 0) return 0;\tif (v <= 0) return 0;\tat 0 both give 0\n"
                               "src/A.cpp\t2\tif (v < 0) return 0;\tif (v <= 0) return 0;\tthere is no second one\n"
                               "src/A.cpp\t1\treturn v + 1;\treturn v - 1;\tno such line\n"
                               "src/Gone.cpp\t1\treturn v;\treturn {};\tno such file\n")
        problems, _ = mutate.check_equivalents(entries, None, "list.txt")
        self.assertEqual(len(problems), 3, problems)
        self.assertTrue(problems[0].startswith("list.txt:2: matches no change of src/A.cpp"), problems[0])
        self.assertTrue(problems[1].startswith("list.txt:3: matches no change of src/A.cpp"), problems[1])
        self.assertTrue(problems[2].startswith("list.txt:4: src/Gone.cpp is not in the tree"), problems[2])

    def test_only_the_files_of_a_run_are_matched_but_twins_anywhere_are_told(self):
        entries = self.entries("src/Gone.cpp\t1\treturn v;\treturn {};\tno such file\n"
                               "src/A.cpp\t1\treturn v;\treturn {};\tsaid once\n"
                               "src/A.cpp\t1\treturn v;\treturn {};\tsaid again\n")
        problems, _ = mutate.check_equivalents(entries, {"src/A.cpp"}, "list.txt")
        self.assertEqual(problems, ["list.txt:3: the same change as line 2; remove one"])

    def test_a_line_that_is_not_five_fields_stops_the_reading(self):
        with self.assertRaises(SystemExit) as stop:
            self.entries("src/A.cpp\t1\treturn v;\treturn {};\n")
        self.assertIn("list.txt:1: expected file, n", str(stop.exception.code))
        with self.assertRaises(SystemExit):
            self.entries("src/A.cpp\t0\treturn v;\treturn {};\twhy\n")

    def test_the_entries_come_with_the_hash_of_the_bytes_they_were_read_from(self):
        text = "# a comment\nsrc/A.cpp\t1\tif (v < 0) return 0;\tif (v <= 0) return 0;\tat 0 both give 0\n"
        path = os.path.join(self.root, "list.txt")
        with open(path, "w") as f:
            f.write(text)
        entries, digest = mutate.read_equivalents(path)
        self.assertEqual([e["at"] for e in entries], [2])
        self.assertEqual(digest, hashlib.sha1(text.encode("utf-8")).hexdigest())
        self.assertEqual(mutate.read_equivalents(os.path.join(self.root, "none.txt")), ([], "-"))


class CoveringTests(unittest.TestCase):
    """Which test programs a product file's mutants run, from test folders written as ours are:
    sources globbed, some taken out, programs made in a foreach loop."""

    FOLDERS = {
        "tests/engine/snd/CMakeLists.txt":
            "# a comment: cobble_test(not_a_program SOURCES Nothing.cpp)\n"
            "file(GLOB SND_TESTS CONFIGURE_DEPENDS *Test.cpp)\n"
            "file(GLOB SND_THREAD_TESTS CONFIGURE_DEPENDS *ThreadTest.cpp)\n"
            "list(REMOVE_ITEM SND_TESTS ${SND_THREAD_TESTS} \"\")\n"
            "foreach(suite snd_tests snd_thread_tests)\n"
            "  if(suite STREQUAL snd_tests)\n"
            "    set(sources ${SND_TESTS})\n"
            "  else()\n"
            "    set(sources ${SND_THREAD_TESTS})\n"
            "  endif()\n"
            "  cobble_test(${suite} SOURCES ${sources} SndSupport.cpp DEPS snd)\n"
            "endforeach()\n",
        "tests/engine/snd/MixTest.cpp": "",
        "tests/engine/snd/MixThreadTest.cpp": "",
        "tests/engine/snd/SndSupport.cpp": "",
        "tests/shell/CMakeLists.txt":
            "file(GLOB SHELL_TESTS CONFIGURE_DEPENDS *Test.cpp)\n"
            "list(REMOVE_ITEM SHELL_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/WindowTest.cpp)\n"
            "cobble_test(shell_tests SOURCES ${SHELL_TESTS} Fixture.cpp DEPS shell)\n"
            "cobble_test(window_tests SOURCES WindowTest.cpp DEPS shell)\n",
        "tests/shell/ProgramTest.cpp": "",
        "tests/shell/WindowTest.cpp": "",
        "tests/platform/CMakeLists.txt": "cobble_test(platform_tests SOURCES ClockTest.cpp DEPS platform)\n",
        "tests/platform/ClockTest.cpp": "",
    }

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        for path, text in self.FOLDERS.items():
            full = os.path.join(self.folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        self.saved_root = mutate.ROOT
        mutate.ROOT = self.folder.name

    def tearDown(self):
        mutate.ROOT = self.saved_root
        self.folder.cleanup()

    def test_globbed_sources_are_the_files_the_patterns_find_less_those_taken_out(self):
        programs = mutate.all_test_programs()
        self.assertEqual(programs["shell_tests"], ("tests/shell", ["ProgramTest.cpp", "Fixture.cpp"]))
        self.assertEqual(programs["window_tests"], ("tests/shell", ["WindowTest.cpp"]))
        self.assertEqual(programs["platform_tests"], ("tests/platform", ["ClockTest.cpp"]))
        self.assertNotIn("not_a_program", programs)

    def test_a_foreach_program_has_every_source_its_loop_names(self):
        programs = mutate.all_test_programs()
        for name in ("snd_tests", "snd_thread_tests"):
            self.assertEqual(sorted(programs[name][1]), ["MixTest.cpp", "MixThreadTest.cpp", "SndSupport.cpp"], name)

    def test_a_file_is_covered_by_the_programs_built_from_a_test_named_after_it(self):
        # A product file elsewhere than its tests: found by its test's name alone.
        programs = mutate.all_test_programs()
        self.assertEqual(mutate.covering_tests("platform/src/Mix.cpp", programs)[:2], ["snd_tests", "snd_thread_tests"])
        self.assertEqual(mutate.covering_tests("shell/src/Program_Args.cpp", programs), ["shell_tests", "window_tests"])
        self.assertEqual(mutate.covering_tests("platform/src/Clock.cpp", programs), ["platform_tests"])


if __name__ == "__main__":
    unittest.main(verbosity=1)
