#!/usr/bin/env bash
# The whole fault sweep of the two save files, outside `make test` (which runs its short form): in
# four scenarios (a round kept by the exit, a round left through the pause, a hen bought in a yard,
# a bush moved and sold with the yard left between), every file operation of the saves is failed
# (EIO, ENOSPC, EACCES) and killed in turn, and a lasting fault (the disk full, the folder
# read-only) begins at every save, to the end of the run or for two operations; the program is
# started again on what was left, each run is judged by the notices it showed and the files it
# left, and the counts are printed. It is some 1,400 runs of the program; COBBLE_SWEEP_JOBS runs
# (default 3) go at once. Status 1 when any run broke a rule, or when a scenario did not do what
# it is there for (no round kept and resumed, no hen bought, no bush sold).
# COBBLE_SWEEP_ONLY='yard move and sale' (a scenario's name as printed) sweeps that one alone.
# Usage: scripts/save-fault-sweep.sh [build dir, default build/release]
set -euo pipefail
build=${1:-build/release}
cmake --build "$build" --target game_program_tests cobblebrooks cobblebrooks_tour cobble_read_fault_shim cobble_alloc_fault_shim game_pak
COBBLE_SAVE_SWEEP=full "$build/tests/game/program/game_program_tests" \
  --gtest_filter='SaveFaultSweep.EveryOperationOfEachSave'
