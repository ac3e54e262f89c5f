// A start of the program that fails, told where the player is. Started from a terminal, the
// player reads stderr; started from a desktop's menu, there is no terminal, and a start that
// ends on stderr alone looks like a menu entry that does nothing. So every failure of a start
// goes through ReportStartFailure (stderr at once, kept for the window), and the program's
// failed start ends through ShowStartFailures: in a window run a small window shows what stderr
// got, with a Close button, and stays until the player closes it.
//
// Threads: main thread only (the start and its end).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Tells one reason the start fails: one line on stderr now, and kept for ShowStartFailures.
void ReportStartFailure(std::string_view message);

// The reasons reported since the last ShowStartFailures or ForgetStartFailures, in order.
const std::vector<std::string>& ReportedStartFailures();

// Forgets the reasons reported (a new start in the same process, as tests make).
void ForgetStartFailures();

// The end of a failed start. With reasons reported and a window run (COBBLE_DISPLAY=x11, or
// auto with DISPLAY set) whose X server answers, a small window of its own shows them, says how
// to close it (a click, its Close button, any key, or the window manager's close) and stays
// until it is closed so; in a scripted run (COBBLE_SCRIPT or COBBLE_FRAMES set), which has no
// one to close it, it closes itself a moment after it was drawn. Headless, or without an X
// server, nothing more is shown (stderr has it all). The reasons are forgotten after.
void ShowStartFailures();

// The lines the window shows for these reasons: each cut into lines of at most `columns`
// characters at blanks (a word longer than a line is cut where the line ends), a blank line
// between two reasons, at most maxLines lines in all (the last then says the rest is on
// stderr; 0: no limit).
std::vector<std::string> StartFailureLines(const std::vector<std::string>& reasons, std::size_t columns,
                                           std::size_t maxLines);

}  // namespace platform
