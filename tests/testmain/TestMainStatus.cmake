# The exit status of a test program (cobble_gtest_main) for each kind of run, held to a table made
# by hand: a run with a failure fails, a run that selects no case fails, a run whose every case
# skipped ends with the skip status, any other passes.
# cmake -DPROBE=<status probe program> -DSKIPPED=<skip status> -P TestMainStatus.cmake
if(NOT PROBE OR NOT SKIPPED)
  message(FATAL_ERROR "give -DPROBE=<program> -DSKIPPED=<status>")
endif()
# <gtest arguments, ',' between several>|<status>
set(rows
  "--gtest_filter=Probe.Passes|0"
  "--gtest_filter=Probe.Skips|${SKIPPED}"
  "--gtest_filter=Probe.Passes:Probe.Skips|0"
  "--gtest_filter=Probe.Fails|1"
  "--gtest_filter=Probe.Fails:Probe.Skips|1"
  "--gtest_filter=Probe.FailsThenSkips|1"
  "--gtest_filter=NoSuchSuite.*|1"
  "--gtest_filter=Probe.Pass|1"
  "--gtest_filter=Probe.*-Probe.*|1"
  "--gtest_filter=Probe.DISABLED_NeverSelected|1"
  "--gtest_filter=Probe.DISABLED_NeverSelected,--gtest_also_run_disabled_tests|1"
  "--gtest_filter=NoSuchSuite.*,--gtest_list_tests|0"
  "--gtest_filter=Probe.Skips,--gtest_list_tests|0")
set(failures 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 args)
  list(GET parts 1 expected)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${PROBE} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL expected)
    message(SEND_ERROR "${args}: status ${status}, not ${expected}\n${out}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${args}: status ${status}")
  endif()
endforeach()
# A run that selects nothing says why.
execute_process(COMMAND ${PROBE} --gtest_filter=NoSuchSuite.* OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT out MATCHES "no case of this program matches the filter 'NoSuchSuite\\.\\*'")
  message(SEND_ERROR "a run that selects no case does not say so:\n${out}")
endif()
