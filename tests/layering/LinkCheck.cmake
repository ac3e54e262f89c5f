# One link check, run by ctest: builds the check's program (BUILD_DIR, TARGET), then lists the
# weak undefined symbols of the linked program (PROGRAM, through NM). A function of a higher area
# declared by hand with __attribute__((weak)) links without its definition: the symbol stays
# weak-undefined and the call jumps to address 0 in any program that lacks that area, while a
# program that links the whole game calls up through it. So any weak undefined symbol fails the
# check, except the system's: those bound to a versioned symbol of a shared library
# (name@VERSION, in the static symbol table or the dynamic one) and the start-up files' own hooks.
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR TARGET PROGRAM NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "LinkCheck.cmake: -D${var}=... is missing")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "${TARGET}: the link failed (see above)")
endif()

execute_process(COMMAND "${NM}" --undefined-only "${PROGRAM}"
                OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_error RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${TARGET}: ${NM} could not list the symbols of ${PROGRAM}: ${nm_error}")
endif()
# GNU ld writes the version into the static symbol table too; lld only into the dynamic one, so
# a name that the dynamic table binds to a versioned symbol is the system's as well.
execute_process(COMMAND "${NM}" -D --undefined-only "${PROGRAM}"
                OUTPUT_VARIABLE dynamic ERROR_VARIABLE nm_error RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${TARGET}: ${NM} could not list the dynamic symbols of ${PROGRAM}: ${nm_error}")
endif()
set(versioned)
string(REPLACE "\n" ";" dynamic_lines "${dynamic}")
foreach(line IN LISTS dynamic_lines)
  if(line MATCHES "^ *[wvU] ([^ @]+)@+[^ ]+$")
    list(APPEND versioned "${CMAKE_MATCH_1}")
  endif()
endforeach()
# The hooks that crt1.o and crtbegin.o leave weak for profilers and the transactional memory
# library.
set(system_hooks __gmon_start__ _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable)
string(REPLACE "\n" ";" lines "${symbols}")
set(weak)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *[wv] ([^ ]+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  if(name MATCHES "@" OR name IN_LIST system_hooks OR name IN_LIST versioned)
    continue()
  endif()
  list(APPEND weak "${name}")
endforeach()
if(weak)
  list(JOIN weak "\n  " shown)
  message(FATAL_ERROR "${TARGET}: weak undefined symbols, defined by no library the area links "
                      "(a declaration of a higher area's function made weak?):\n  ${shown}")
endif()
