#pragma once
// Runs a shell command for the tests of command-line programs: its standard output, and in
// *status its exit code (-1 when it did not exit normally). Header only, so test programs that
// link nothing of the engine can use it.

#include <sys/wait.h>

#include <cstdio>
#include <iostream>
#include <string>

inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Says on stderr which run a test now waits for: a run of a program that ends by itself (its frame
// limit, its script's exit, its refusal to start), however long a slow machine takes. Such a wait
// has no bound of its own: a run that never ends is ended, with the whole process tree, by the
// harness's timeout on the test, and this line names it.
inline void SayWhatRunsToItsEnd(const std::string& what) {
    std::cerr << "waiting (for as long as it takes) for " << what << " to end by itself" << std::endl;
}

// RunCommand for a command that ends by itself, named `what` should it not.
inline std::string RunToItsEnd(const std::string& what, const std::string& command, int* status = nullptr) {
    SayWhatRunsToItsEnd(what);
    return RunCommand(command, status);
}
