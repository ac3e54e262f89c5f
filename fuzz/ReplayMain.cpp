// Stand-in for libFuzzer's driver in ordinary builds: `fuzz_replay <target> <file or folder>...`
// feeds each file named on the command line (directories are walked) to the named fuzz target,
// then a few fixed edge inputs, so every target runs under the normal test suite and under the
// sanitizers without clang. All targets live in this one program; each lists itself
// (CobbleRegisterFuzzTarget, from a file cobble_fuzz writes) under its name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using FuzzTarget = int (*)(const std::uint8_t* data, std::size_t size);

namespace {

std::map<std::string, FuzzTarget>& Targets() {
    static std::map<std::string, FuzzTarget> targets;
    return targets;
}

int RunFile(FuzzTarget target, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    // A heap copy of exactly the file's size lets ASan see any read past the input.
    auto* buffer = new std::uint8_t[copy.size() ? copy.size() : 1];
    std::copy(copy.begin(), copy.end(), buffer);
    target(buffer, copy.size());
    delete[] buffer;
    return 1;
}

}  // namespace

bool CobbleRegisterFuzzTarget(const char* name, FuzzTarget run) {
    Targets()[name] = run;
    return true;
}

int main(int argc, char** argv) {
    const auto found = argc > 1 ? Targets().find(argv[1]) : Targets().end();
    if (found == Targets().end()) {
        std::fprintf(stderr, "usage: %s <target> [file or folder]...; the targets:", argv[0]);
        for (const auto& [name, run] : Targets()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const FuzzTarget target = found->second;
    int runs = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file()) runs += RunFile(target, entry.path());
        } else if (std::filesystem::is_regular_file(arg, ec)) {
            runs += RunFile(target, arg);
        }
    }
    const std::vector<std::vector<std::uint8_t>> fixed = {
        {}, {0}, {'\n'}, {'\r'}, {0xFF, 0xFF, 0xFF, 0xFF}, std::vector<std::uint8_t>(4096, 'A')};
    for (const auto& input : fixed) {
        auto* buffer = new std::uint8_t[input.size() ? input.size() : 1];
        std::copy(input.begin(), input.end(), buffer);
        target(buffer, input.size());
        delete[] buffer;
        ++runs;
    }
    std::printf("%s: replayed %d inputs\n", argv[1], runs);
    return 0;
}
