#!/usr/bin/env bash
# The whole fault sweep of the two save files, outside `make test` (which runs its short form):
# every file operation of the exit save with a round suspended, and of a yard purchase's save and
# the exit after it, is failed (EIO, ENOSPC, EACCES) and killed in turn, the program started again
# on what was left, and the counts printed. It is some 460 runs of the program and takes about
# 45 minutes; COBBLE_SWEEP_JOBS runs (default 3) go at once. Status 1 when any run broke a rule, or when a
# scenario did not do what it is there for (no round kept and resumed, no hen bought).
# Usage: scripts/save-fault-sweep.sh [build dir, default build/release]
set -euo pipefail
build=${1:-build/release}
cmake --build "$build" --target game_program_tests cobblebrooks cobble_read_fault_shim game_pak
COBBLE_SAVE_SWEEP=full "$build/tests/game/program/game_program_tests" \
  --gtest_filter='SaveFaultSweep.EveryOperationOfEachSave'
