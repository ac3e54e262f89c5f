// Command line of the content checker; see Usage().
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "contentcheck/ContentChecker.h"

namespace {

// Writes the help text to the stream given: stdout when asked for with --help, stderr when the
// command line lacks a required path.
void Usage(std::FILE* out) {
    std::fputs(
        "Usage: contentcheck --pak PAK --refs CODE_REFS [--phase A|B|C|D]\n"
        "Runs the game's start-up on the resource pak, then checks what the game meets only when a\n"
        "round or a yard opens, that the pak holds every name the code looks up (the rows of\n"
        "CODE_REFS), that the content files' references to each other resolve and that the pak\n"
        "keeps the rules of the content. Prints one line per fault.\n"
        "The whole pak is checked unless --phase names how far it is complete: A the start-up,\n"
        "the loader and the start menu; B a round; C the farm; D the other screens (the default:\n"
        "everything). The rows and the round's or the farm's sets of later phases are skipped.\n"
        "Exit status: 0 no fault, 1 faults found, 2 bad command line or unreadable input.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string pakPath, refsPath;
    contentcheck::TCheckOptions options;
    // An option that takes a value consumes the next argument only when one is there. A trailing
    // "--pak" with nothing after it falls through to the bad-argument branch and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "-h" || a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a == "--pak" && hasValue) {
            pakPath = argv[++i];
        } else if (a == "--refs" && hasValue) {
            refsPath = argv[++i];
        } else if (a == "--phase" && hasValue && std::strlen(argv[i + 1]) == 1 && argv[i + 1][0] >= 'A' &&
                   argv[i + 1][0] <= 'D') {
            // The phase must be exactly one capital letter from A to D. For example "--phase b" or
            // "--phase AB" is refused as a bad argument, not ignored.
            options.phase = argv[++i][0];
        } else {
            std::fprintf(stderr, "contentcheck: bad argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // Both paths are required. Without them the help goes to stderr and the status is 2, the same
    // as any other bad command line.
    if (pakPath.empty() || refsPath.empty()) {
        Usage(stderr);
        return 2;
    }
    // Opened in binary so the rows reach the parser byte for byte, with no newline translation.
    std::ifstream refsFile(refsPath, std::ios::binary);
    if (!refsFile) {
        std::fprintf(stderr, "contentcheck: cannot read %s\n", refsPath.c_str());
        return 2;
    }
    std::stringstream refsText;
    refsText << refsFile.rdbuf();
    std::vector<std::string> findings;
    std::string error;
    // A false return means the rows did not parse or the pak was refused. That is an input failure
    // (status 2), distinct from faults found in content (status 1).
    if (!contentcheck::CheckPakFile(pakPath, refsText.str(), options, findings, error)) {
        std::fprintf(stderr, "contentcheck: %s\n", error.c_str());
        return 2;
    }
    for (const std::string& line : findings) std::printf("%s\n", line.c_str());
    if (options.phase == 'D')
        std::printf("contentcheck: %zu fault(s) in %s (the whole pak)\n", findings.size(), pakPath.c_str());
    else
        std::printf("contentcheck: %zu fault(s) in %s (up to phase %c)\n", findings.size(), pakPath.c_str(),
                    options.phase);
    // Faults are printed, never fatal. Any finding gives status 1, and none gives 0.
    return findings.empty() ? 0 : 1;
}
