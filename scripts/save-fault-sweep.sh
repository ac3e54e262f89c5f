#!/usr/bin/env bash
# The whole fault sweep of the two save files, outside `make test` (which runs its short form): in
# five scenarios (a round kept by the exit, a round left through the pause, a hen bought in a yard,
# a bush moved and sold with the yard left between, the coin shop's pouch paid for with money),
# every file operation of the saves is failed (EIO, ENOSPC, EACCES) and killed in turn, and a
# lasting fault (the disk full, the folder read-only) begins at every save, to the end of the run
# or for two operations; each record save swept finds no memory for its buffer, once and from it
# on; two SIGHUPs come at every operation of the exit's saves; and the hen is bought in a yard
# whose record fills its room or is past it. The program is started again on what was left, each
# run is judged by the notices it showed (and those it never showed), the files it left and, for
# the pouch, the coins paid for against the coins kept, and the counts are printed. COBBLE_SWEEP_JOBS
# runs (default 3) go at once. Status 1 when any run broke a rule, or when a scenario did not do
# what it is there for (no round kept and resumed, no hen bought, no bush sold, no pouch paid).
# COBBLE_SWEEP_ONLY='yard move and sale' (a scenario's name as printed, or 'record too large')
# sweeps that one alone; COBBLE_SWEEP_KINDS='nomem,nomem+,2 sigs' (kinds as printed, comma
# separated; 'too large' for the full yards) runs those kinds of fault alone. Then a start is
# run with each block of memory its reading of each save file asks for refused in turn
# (SaveFaultSweep.AStartWithNoMemoryForItsReadingOfTheSaves; `make test` refuses a few of each).
# Usage: scripts/save-fault-sweep.sh [build dir, default build/release]
set -euo pipefail
build=${1:-build/release}
cmake --build "$build" --target game_program_tests cobblebrooks cobblebrooks_tour cobble_read_fault_shim cobble_alloc_fault_shim game_pak
COBBLE_SAVE_SWEEP=full "$build/tests/game/program/game_program_tests" \
  --gtest_filter='SaveFaultSweep.EveryOperationOfEachSave:SaveFaultSweep.AStartWithNoMemoryForItsReadingOfTheSaves'
