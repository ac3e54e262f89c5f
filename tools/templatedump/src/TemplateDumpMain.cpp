// Command-line front of the template dump; see Usage().
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "templatedump/TemplateDump.h"
#include "ui/TemplateCheck.h"
#include "ui/TemplateReader.h"

namespace {

// Writes the help text to the given stream: stdout when help is asked for, stderr before each exit
// with status 2 for a bad command line.
void Usage(std::FILE* out) {
    std::fputs(
        "Usage: templatedump [--check] TEMPLATE\n"
        "Prints a UI template file (such as content's ui/ui_iphone/ui_main.txt) as the game reads\n"
        "it: every widget record with its kind and the fields its lines set, each dialog's child\n"
        "placements (position, alignments, fades) and command bindings, then every action with its\n"
        "create and destroy steps. Times are in seconds.\n"
        "\n"
        "The dump shows whatever the file holds, so a typo shows up here as a field left at its\n"
        "default or a line read into the wrong block; a value its key does not take (a number out\n"
        "of its range, a word it does not know) leaves its field at the default too.\n"
        "\n"
        "Options:\n"
        "      --check  read the file as the game reads its template, and after the dump list each\n"
        "               fault the game refuses it for: a file larger than a template may be, cut\n"
        "               short inside a block, the first value its key does not take (with its line),\n"
        "               a top-level word that is no widget type, two records or actions of one name,\n"
        "               a dialog that holds itself or nests too deep; then, when the read takes it,\n"
        "               what the game's start-up refuses of its one template: a child, background or\n"
        "               step naming no record, a binding naming no action. Exits with 1 when there\n"
        "               is any. (The names it gives the rest of the pak, sprite sets, styles and\n"
        "               texts, are the content checker's: tools/contentcheck.)\n"
        "  -h, --help   show this text\n"
        "\n"
        "Exit status: 0 when read (and, with --check, clean), 1 for problems found, 2 for a bad\n"
        "command line or a file that cannot be read.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    const char* path = nullptr;
    // Arguments are taken in order, so whichever comes first of a help flag or a bad argument
    // decides the outcome; for example "x.txt y.txt -h" stops at y.txt with status 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            Usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (argv[i][0] == '-' || path != nullptr) {
            std::fprintf(stderr, "templatedump: unexpected argument '%s'\n", argv[i]);
            Usage(stderr);
            return 2;
        } else {
            path = argv[i];
        }
    }
    if (path == nullptr) {
        Usage(stderr);
        return 2;
    }
    // Binary mode hands the reader the file's bytes exactly as stored, with no newline
    // translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "templatedump: %s: cannot open\n", path);
        return 2;
    }
    // The whole file is loaded into memory; the extra parentheses keep this a variable definition
    // instead of a function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CTemplateReader reader;
    std::vector<std::string> problems;
    // Only the checked read fills problems; after the plain read the list stays empty, so a null
    // result there always reaches the out-of-memory exit.
    std::unique_ptr<TTemplate> templ(check ? reader.ReadTemplateChecked(bytes, path, problems)
                                           : reader.ReadTemplateFromBytes(bytes, path));
    // Only a template larger than any the game reads comes back as nothing with a fault.
    if (!templ && problems.empty()) {
        std::fprintf(stderr, "templatedump: %s: out of memory\n", path);
        return 2;
    }
    // The dump is printed whenever a template came back, even if the checked read also reported
    // problems.
    if (templ) std::fputs(templatedump::DumpTemplate(*templ).c_str(), stdout);
    if (!check) return 0;
    // The game's start-up looks for the references of a template its read took.
    if (templ && problems.empty()) problems = FindTemplateReferenceFaults(*templ, path);
    for (const std::string& line : problems) std::printf("problem: %s\n", line.c_str());
    // The count is always printed under --check, for example "0 problem(s)" for a file with no
    // faults.
    std::printf("%zu problem(s)\n", problems.size());
    return problems.empty() ? 0 : 1;
}
