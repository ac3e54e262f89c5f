# A probe of layering.overrides (OverrideCheck.cmake), run by the tests
# layering.probe.overrides.<case>:
#   cmake -DCASE=<case> -DWORK=<scratch folder> -DBUILD_DIR=<build tree> -DREADELF=<readelf> [-DCXXFILT=<c++filt>]
#         -DLOW=<library> -DHIGH=<library> -P OverrideProbe.cmake
# Builds the case's two libraries of probes/overrides (layering_probe_<case>_low and _high) and runs
# the check on a table that makes them the libraries of core and of render above it (of the shell
# and the game object above it for "game_object"). Each case lets the higher one replace a
# definition of the lower; "shared" (an inline function of the lower area's header that both
# compile) and "game_object" (a weak copy in the game object of what the shell defines) are
# allowed.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ProbeExpect.cmake)
foreach(var CASE WORK BUILD_DIR READELF LOW HIGH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OverrideProbe.cmake: -D${var}=... is missing")
  endif()
endforeach()

# What the check must say of each case: the symbol, and the two objects that define it.
set(expect_weak "LayeringProbeHook" "defined in core (Low_weak.cpp.o) and strongly in render (High_weak.cpp.o), which core may not use")
set(expect_template "LayeringProbeDescribe" "defined in core (Low_template.cpp.o) and strongly in render (High_template.cpp.o), which core may not use")
set(expect_variable "g_LayeringProbeSetting: defined in core (Low_variable.cpp.o) and strongly in render (High_variable.cpp.o), which core may not use")
set(expect_twice "LayeringProbeTwice" "defined in core (Low_twice.cpp.o) and strongly in render (High_twice.cpp.o), which core may not use")
set(expect_shared "layering.overrides: no area's definition is overridden by one of an area it may not use")
set(expect_game_object "${expect_shared}")
# The areas the two libraries stand for, where not core and render.
set(areas_game_object shell game_app)

if(NOT DEFINED expect_${CASE})
  message(FATAL_ERROR "OverrideProbe.cmake: no case ${CASE}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}"
                        --target layering_probe_${CASE}_low layering_probe_${CASE}_high
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "probe overrides.${CASE}: its libraries could not be built (see above)")
endif()
file(REMOVE_RECURSE "${WORK}")
set(areas core render)
if(DEFINED areas_${CASE})
  set(areas ${areas_${CASE}})
endif()
list(GET areas 0 lower)
list(GET areas 1 higher)
file(WRITE "${WORK}/areas.cmake" "set(ENGINE_LAYERS \"core;render\")\nset(GAME_LAYERS \"app\")\nset(GAME_CHECKED \"\")\n"
                                 "set(LIBRARY_FILE_${lower} \"${LOW}\")\nset(LIBRARY_FILE_${higher} \"${HIGH}\")\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DAREAS=${WORK}/areas.cmake -DREADELF=${READELF} -DCXXFILT=${CXXFILT}
                        -P ${CMAKE_CURRENT_LIST_DIR}/OverrideCheck.cmake
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
set(verdict FAIL)
if(CASE STREQUAL "shared" OR CASE STREQUAL "game_object")
  set(verdict PASS)
endif()
probe_expect(overrides.${CASE} "${result}" "${output}" ${verdict} ${expect_${CASE}})
