#!/usr/bin/env bash
# What each GL draw of a scripted headless run costs the driver, by texture and blend state, and
# the draws of one frame in the order they were made: builds tools/drawcost/DrawCostPreload.cpp
# into the build folder and runs the program with it loaded ahead of the GL libraries. Each draw is
# finished on its own to be timed, which adds a fixed cost a draw: the figures compare draws with
# each other (which image fills the most, which costs more than its area says); a frame's own cost
# is what scripts/frame-profile.sh measures.
#
#   scripts/draw-costs.sh [build dir] [scene] [frames] [listed frame]
#
# The scene's input script is the one game_frame_bench writes (run `make bench`, or that program,
# once first): <build dir>/bench-frames/<scene>/run.script. The sums go to
# <build dir>/bench-frames/<scene>/draw-costs.txt; the listed frame's draws to standard output.
set -euo pipefail
export LC_ALL=C
build=${1:-build/bench}
scene=${2:-start_menu}
frames=${3:-450}
listed=${4:-$((frames - 10))}
work="$build/bench-frames/$scene"
[ -f "$work/run.script" ] || { echo "draw-costs: $work/run.script: run game_frame_bench first" >&2; exit 1; }
here=$(cd "$(dirname "$0")/.." && pwd)
preload=$(realpath "$build")/drawcost-preload.so
"${CXX:-c++}" -std=c++20 -O2 -shared -fPIC -o "$preload" "$here/tools/drawcost/DrawCostPreload.cpp" -ldl
program=$(realpath "$build/cobblebrooks")
rm -rf "$work/draw_costs_saves" && mkdir -p "$work/draw_costs_saves"
(cd "$work" && env COBBLE_DISPLAY=headless COBBLE_DISPLAY_SIZE=768x1280 COBBLE_CLOCK=virtual COBBLE_SOUND=null \
    COBBLE_FRAMES="$frames" COBBLE_SCRIPT=run.script COBBLE_SAVE_DIR=draw_costs_saves \
    DRAWCOST_OUT=draw-costs.txt DRAWCOST_FRAME="$listed" LD_PRELOAD="$preload" "$program" 2>&1 >/dev/null |
    grep '^draw: ' || true)
echo "Sums over the run (the same draws' costs, summed by texture and blend state): $work/draw-costs.txt"
head -n 25 "$work/draw-costs.txt"
