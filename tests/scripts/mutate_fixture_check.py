#!/usr/bin/env python3
"""The mutation tool end to end, on a tree of one small product file whose mutants are known.

The tree (written below into a temporary git repository) builds a library of one file and a test
program of plain checks. Every mutant of the file and the verdict it must get are in EXPECTED,
worked out by hand from what the test checks. The runs then show that:
  - each mutant gets its verdict, and the record written in the build folder says so, with the
    figures of the run;
  - a second run on the same tree reuses every verdict and builds no mutant;
  - a verdict is not reused once the tests change (a check added kills three survivors) nor once
    the product file changes (a comment edited: the binary is the same, the file is not);
  - tests named with a filter are run unchanged with that filter only (the program's other tests
    may fail, and are never timed);
  - CTest tests named with --ctest run for each mutant, the program they run rebuilt: a command
    test alone kills the mutants of a function no check calls; a pattern that selects no test
    stops the run;
  - a listed change that a test tells apart fails the run; an entry that matches nothing stops it
    before anything is built; a list edited while the run goes on is recorded as the run read it.

Usage: mutate_fixture_check.py <source dir>
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

HEADER = """\
#pragma once
constexpr int kLoud = 4;
constexpr int kNoisy = 3;
constexpr int kQuiet = 7;
constexpr int kLow = 1;
constexpr int kHigh = 9;
struct TBox {
    explicit TBox(int v) : value(v) {}
    int value;
};
int Clamp(int v, int lo, int hi);
int Kind(int code);
int Twice(int v);
void Note(int* out, int v);
int Boxed(int v);
"""

PRODUCT = """\
// A product file whose mutants are known.
#include "Calc.h"

int Clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    return v > hi ? hi : v;
}

int Kind(int code) {
    switch (code) {
        case kLoud:
            return kNoisy;
        default:
            return kQuiet;
    }
}

int Twice(int v) {
    const int twice = v + v;
    return twice;
}

void Note(int* out, int v) {
    *out =
        Clamp(v, kLow, kHigh);
}

int Boxed(int v) {
    const TBox box(v);
    return box.value;
}
"""

# The checks, in a program that fails with status 1. It reads GoogleTest's filter and list options
# as far as the tool uses them: a suite Calc (the checks) and a suite Other, which fails while
# FIXTURE_OTHER_FAILS is set, standing for the tests of a large program that the mutants of a file
# need not run. No standard header, so that each mutant builds in a moment.
TEST = """\
#include "Calc.h"

extern "C" char* getenv(const char*);
extern "C" int puts(const char*);
extern "C" void* fopen(const char*, const char*);
extern "C" int fputs(const char*, void*);
extern "C" int fclose(void*);

static bool Starts(const char* s, const char* prefix) {
    while (*prefix)
        if (*s++ != *prefix++) return false;
    return true;
}

int main(int argc, char** argv) {
    const char* filter = "*";
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (Starts(argv[i], "--gtest_filter=")) filter = argv[i] + 15;
        if (Starts(argv[i], "--gtest_list_tests")) list = true;
    }
    const bool calc = Starts(filter, "*") || Starts(filter, "Calc.");
    const bool other = Starts(filter, "*") || Starts(filter, "Other.");
    if (list) {
        if (calc) puts("Calc.\\n  Checks");
        if (other) puts("Other.\\n  Elsewhere");
        return 0;
    }
    if (other && getenv("FIXTURE_OTHER_FAILS")) return 1;
    // A list edited while a run goes on: each run of the checks adds a comment to it.
    if (const char* list = getenv("FIXTURE_EDIT_LIST")) {
        if (void* f = fopen(list, "a")) {
            fputs("# edited during the run\\n", f);
            fclose(f);
        }
    }
    if (!calc) return 0;
    int failed = 0;
    auto expect = [&](bool ok, const char*) {
        if (!ok) ++failed;
    };
    expect(Clamp(-5, 1, 9) == 1, "below");
    expect(Clamp(5, 1, 9) == 5, "inside");
    expect(Clamp(12, 1, 9) == 9, "above");
    expect(Clamp(9, 1, 9) == 9, "at the top");
    expect(Kind(kLoud) == 3, "loud");
    expect(Kind(1) == 7, "quiet");
    int note = 0;
    Note(&note, 20);
    expect(note == 9, "a note clamped");
    expect(Boxed(5) == 5, "boxed");
    // TWICE
    return failed ? 1 : 0;
}
"""

TREE = {
    "CMakeLists.txt": """\
cmake_minimum_required(VERSION 3.20)
project(mutate_fixture CXX)
set(CMAKE_CXX_STANDARD 20)
function(cobble_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()
add_library(calc STATIC lib/src/Calc.cpp)
target_include_directories(calc PUBLIC lib/include)
add_subdirectory(tests/lib)
enable_testing()
add_executable(twice tools/Twice.cpp)
target_link_libraries(twice PRIVATE calc)
add_test(NAME calc.twice COMMAND twice)
set_tests_properties(calc.twice PROPERTIES PASS_REGULAR_EXPRESSION "^42\n$")
""",
    # A command whose CTest test wants Twice(21) printed as 42.
    "tools/Twice.cpp": """\
#include "Calc.h"
extern "C" int printf(const char*, ...);
int main() {
    printf("%d\\n", Twice(21));
    return 0;
}
""",
    "lib/include/Calc.h": HEADER,
    "lib/src/Calc.cpp": PRODUCT,
    "tests/lib/CMakeLists.txt": "cobble_test(calc_tests SOURCES CalcTest.cpp DEPS calc)\n",
    "tests/lib/CalcTest.cpp": TEST,
    "scripts/mutate-equivalents.txt":
        "# one change shown unable to alter behaviour\n"
        "lib/src/Calc.cpp\t1\tif (v < lo) return lo;\tif (v <= lo) return lo;\tat v == lo both return lo\n",
    ".gitignore": "build/\n",
}

# Every mutant of Calc.cpp, as the record shows it, and the verdict the checks above give it.
EXPECTED = {
    "lib/src/Calc.cpp:5: [ror] if (v < lo) return lo;  ->  if (v <= lo) return lo;": "survived",  # listed
    "lib/src/Calc.cpp:5: [return] if (v < lo) return lo;  ->  if (v < lo) return {};": "killed",  # below gives 0
    "lib/src/Calc.cpp:5: [delete] if (v < lo) return lo;  ->  ;": "killed",  # below gives -5
    "lib/src/Calc.cpp:6: [ror] return v > hi ? hi : v;  ->  return v >= hi ? hi : v;": "survived",  # 9 either way
    "lib/src/Calc.cpp:6: [return] return v > hi ? hi : v;  ->  return {};": "killed",
    "lib/src/Calc.cpp:11: [case] case kLoud:  ->  ;": "killed",  # loud gives the default 7
    "lib/src/Calc.cpp:12: [return] return kNoisy;  ->  return {};": "killed",
    "lib/src/Calc.cpp:14: [return] return kQuiet;  ->  return {};": "killed",
    "lib/src/Calc.cpp:19: [aor] const int twice = v + v;  ->  const int twice = v - v;": "survived",  # never called
    "lib/src/Calc.cpp:19: [init] const int twice = v + v;  ->  const int twice{};": "survived",
    "lib/src/Calc.cpp:20: [return] return twice;  ->  return {};": "survived",
    "lib/src/Calc.cpp:24-25: [delete] *out = Clamp(v, kLow, kHigh);  ->  ;": "killed",  # no note
    "lib/src/Calc.cpp:29: [init] const TBox box(v);  ->  const TBox box{};": "unbuilt",  # no default constructor
    "lib/src/Calc.cpp:30: [return] return box.value;  ->  return {};": "killed",
}
TWICE_CHECKED = "expect(Twice(3) == 6, \"twice\");"


def write_tree(root):
    for path, text in TREE.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    git = ["git", "-C", root, "-c", "user.name=fixture", "-c", "user.email=fixture@localhost"]
    subprocess.run(git + ["init", "-q"], check=True)
    subprocess.run(git + ["add", "-A"], check=True)
    subprocess.run(git + ["commit", "-qm", "fixture"], check=True)


def edit(root, path, old, new):
    full = os.path.join(root, path)
    with open(full) as f:
        text = f.read()
    assert old in text, (path, old)
    with open(full, "w") as f:
        f.write(text.replace(old, new))


class Run:
    def __init__(self, source, root, *args, env_add=None):
        env = dict(os.environ)
        env.pop("MAKEFLAGS", None)
        env.pop("FIXTURE_OTHER_FAILS", None)
        env.update(env_add or {})
        cmd = [sys.executable, os.path.join(source, "scripts", "mutate.py"), "--root", root, "--workers", "1",
               "--jobs", "2", "--cxx-flags=-O0"] + list(args)
        # The tool ends by itself once every mutant has its verdict: waited for as long as it takes,
        # under CTest's timeout, which this line names.
        print("waiting (for as long as it takes) for mutate.py %s to end by itself" % " ".join(args),
              file=sys.stderr, flush=True)
        done = subprocess.run(cmd, capture_output=True, text=True, env=env)
        self.status, self.out, self.err = done.returncode, done.stdout, done.stderr
        self.record = ""
        path = os.path.join(root, "build", "mutate", "record.txt")
        if os.path.exists(path):
            with open(path) as f:
                self.record = f.read()
            os.remove(path)

    def verdicts(self):
        """{mutant: (state, reused)} from the record's list of every mutant."""
        found = {}
        listing = self.record.partition("every mutant")[2]
        for line in listing.splitlines()[1:]:
            m = re.match(r"^(.*?)  =  (\w[\w-]*)(?: \(listed: [^)]*\))?( \[earlier run\])?$", line)
            if m:
                found[m.group(1)] = (m.group(2), bool(m.group(3)))
        return found

    def show(self):
        return "status %d\nstdout:\n%s\nstderr:\n%s\nrecord:\n%s" % (self.status, self.out, self.err, self.record)


def main():
    source = os.path.abspath(sys.argv[1])
    faults = []

    def check(ok, what, run):
        if not ok:
            faults.append("%s\n%s" % (what, run.show()))
        return ok

    with tempfile.TemporaryDirectory() as root:
        write_tree(root)
        product = "lib/src/Calc.cpp"

        first = Run(source, root, product)
        if check(first.status == 0, "the first run fails", first):
            got = first.verdicts()
            check({k: v[0] for k, v in got.items()} == EXPECTED and not any(v[1] for v in got.values()),
                  "the first run's verdicts differ from the expected ones: %s"
                  % sorted(set(got.items()) ^ {(k, (v, False)) for k, v in EXPECTED.items()}), first)
            check("all 1 files: 12 mutants built and run: 8 killed (0 by the time limit), 4 survived (66.7 % caught); "
                  "1 did not build; 1 listed as unable to alter behaviour, run: 1 survived as their reasons say, "
                  "0 told apart by a test, 0 did not build (0 of the verdicts from earlier runs)" in first.record,
                  "the first run's figures", first)
            check(re.search(r"^  lib/src/Calc.cpp [0-9a-f]{40}$", first.record, re.M) is not None and
                  re.search(r"^  calc_tests \(tests/lib\) [0-9a-f]{40} [0-9a-f]{40}$", first.record, re.M) is not None,
                  "the record names the file and the test program with their hashes", first)
            check(len(os.listdir(os.path.join(root, "build", "mutate", "records"))) == 1, "one record per run", first)

        again = Run(source, root, product)
        got = again.verdicts()
        check(again.status == 0 and {k: v for k, v in got.items()} == {k: (v, True) for k, v in EXPECTED.items()}
              and "0 mutants to run; 14 decided by an earlier run" in again.out,
              "a second run on the same tree reuses every verdict", again)

        # --survivors picks the mutants whose last verdict is "survived", from the results the runs
        # keep; a file that is not such a results file (a product file taken as its argument) is
        # refused, naming it.
        survivors = Run(source, root, product, "--survivors", "--list")
        listed = sorted(line.split("   [listed:")[0] for line in survivors.out.splitlines() if ": [" in line)
        check(survivors.status == 0 and listed == sorted(k for k, v in EXPECTED.items() if v == "survived"),
              "--survivors lists the mutants that survived: %s" % listed, survivors)
        wrong = Run(source, root, product, "--list", "--survivors", os.path.join(root, product))
        check(wrong.status != 0 and "is not a results file" in wrong.err and product in wrong.err
              and "Traceback" not in wrong.err, "--survivors refuses a product file as its results", wrong)

        # Twice's mutants with the command test that prints Twice(21): each is killed by it alone,
        # the command rebuilt for each; the record names the test with its hashes.
        command = Run(source, root, product, "--lines", "18-20", "--ctest", "^calc\\.twice$")
        got = command.verdicts()
        check(command.status == 0 and got == {k: ("killed", False) for k in EXPECTED if ":19:" in k or ":20:" in k}
              and re.search(r"^  ctest -R \^calc\\\.twice\$ \(ctest\) [0-9a-f]{40} [0-9a-f]{40}$", command.record,
                            re.M) is not None,
              "the command test named with --ctest kills Twice's three mutants", command)
        nothing = Run(source, root, product, "--lines", "5-5", "--ctest", "^no_such_test$")
        check(nothing.status != 0 and "--ctest ^no_such_test$ selects no CTest test" in nothing.err,
              "a --ctest pattern that selects no test stops the run", nothing)

        # A check of Twice added: its three survivors are run again and killed.
        edit(root, "tests/lib/CalcTest.cpp", "// TWICE", TWICE_CHECKED)
        tested = Run(source, root, product, "--lines", "18-20")
        got = tested.verdicts()
        check(tested.status == 0 and got == {k: ("killed", False) for k in EXPECTED if ":19:" in k or ":20:" in k},
              "after a check of Twice was added its mutants are run again and killed", tested)
        # The product file's comment edited: the test binary is the same, the file is not.
        edit(root, product, "// A product file whose mutants are known.", "// A product file, its mutants known.")
        edited = Run(source, root, product, "--lines", "11-12")
        got = edited.verdicts()
        check(got == {k: (v, False) for k, v in EXPECTED.items() if re.search(r":1[12]:", k)},
              "after the product file changed, no verdict of it is reused", edited)

        # Tests named with a filter are run unchanged with that filter only: the program's other
        # tests, failing here, are never started. Unfiltered, the same program stops the run.
        other_fails = {"FIXTURE_OTHER_FAILS": "1"}
        filtered = Run(source, root, product, "--lines", "5-5", "--tests", "calc_tests:Calc.*", env_add=other_fails)
        got = filtered.verdicts()
        check(filtered.status == 0 and "calc_tests (Calc.*) takes" in filtered.out
              and {k: v[0] for k, v in got.items()} == {k: v for k, v in EXPECTED.items() if ":5:" in k},
              "a run with a filter times and checks the program with that filter only", filtered)
        whole = Run(source, root, product, "--lines", "5-5", env_add=other_fails)
        check(whole.status != 0 and "calc_tests fails without any change" in whole.err,
              "a run without a filter finds the failing tests of the program", whole)

        # The list edited while the run goes on (each run of the checks adds a comment to it): the
        # record names the list the run read, by the hash of its bytes and its entries then.
        list_path = os.path.join(root, "scripts", "mutate-equivalents.txt")
        with open(list_path, "rb") as f:
            list_before = f.read()
        during = Run(source, root, product, "--lines", "5-5", env_add={"FIXTURE_EDIT_LIST": list_path})
        with open(list_path, "rb") as f:
            list_after = f.read()
        check(during.status == 0 and list_after != list_before
              and ("list: scripts/mutate-equivalents.txt (sha1 %s, 1 entries)" % hashlib.sha1(list_before).hexdigest())
              in during.record,
              "a list edited during the run is recorded as it was when the run read it", during)
        with open(list_path, "wb") as f:
            f.write(list_before)

        # A listed change that a test tells apart: its reason is false, and the run says so.
        with open(os.path.join(root, "scripts", "mutate-equivalents.txt"), "a") as f:
            f.write("lib/src/Calc.cpp\t1\treturn kNoisy;\treturn {};\ta reason that does not hold\n")
        false_reason = Run(source, root, product, "--lines", "12-12")
        check(false_reason.status == 1 and "told apart by a test" in false_reason.record
              and "listed at scripts/mutate-equivalents.txt:3" in false_reason.record
              and "mend their entries" in false_reason.err,
              "a listed change that a test kills fails the run", false_reason)

        # An entry that matches no change stops the run before anything is built.
        shutil.rmtree(os.path.join(root, "build", "mutate", "records"), ignore_errors=True)
        with open(os.path.join(root, "scripts", "mutate-equivalents.txt"), "a") as f:
            f.write("lib/src/Calc.cpp\t1\treturn v * 3;\treturn v / 3;\tthe line went\n")
        stale = Run(source, root, product)
        check(stale.status != 0 and "mutate-equivalents.txt:4: matches no change of lib/src/Calc.cpp" in stale.err
              and not os.path.exists(os.path.join(root, "build", "mutate", "records")),
              "an entry that matches nothing stops the run before it builds", stale)

    for fault in faults:
        print(fault, file=sys.stderr)
        print("-" * 80, file=sys.stderr)
    if faults:
        return 1
    print("the fixture's 14 mutants got their verdicts; reuse, reruns and the list's checks held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
