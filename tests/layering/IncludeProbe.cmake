# A probe of layering.includes (cmake/CheckLayerIncludes.cmake), run by the tests
# layering.probe.includes.<case>:
#   cmake -DCASE=<case> -DWORK=<scratch folder> -P IncludeProbe.cmake
# Copies the hand-made tree of probes/includes (areas of the project's shape, every include in it
# allowed) into WORK, adds the case's file, runs the check on the copy and holds its verdict. Each
# case spells an include of an area it may not use another way; "clean" is the tree alone.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ProbeExpect.cmake)
if(NOT CASE OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DCASE=<case> -DWORK=<folder> -P IncludeProbe.cmake")
endif()

# The cases: the file added (path_), its text (text_; @TREE@ stands for the copy's path), and
# what the check must say of it (expect_).
set(path_relative engine/core/src/Probe.cpp)
set(text_relative [=[#include "../../ui/include/ui/TemplateCheck.h"]=])
set(expect_relative [=[engine/core/src/Probe.cpp: #include "../../ui/include/ui/TemplateCheck.h": engine/ui/include/ui/TemplateCheck.h is of ui, which core may not use]=])

set(path_dotted engine/core/src/Probe.cpp)
set(text_dotted [=[#include "core/../../../ui/include/ui/TemplateCheck.h"]=])
set(expect_dotted [=[engine/core/src/Probe.cpp: #include "core/../../../ui/include/ui/TemplateCheck.h": engine/ui/include/ui/TemplateCheck.h is of ui, which core may not use]=])

set(path_angled engine/render/src/Probe.cpp)
set(text_angled [=[#include <ui/TemplateCheck.h>]=])
set(expect_angled [=[engine/render/src/Probe.cpp: #include <ui/TemplateCheck.h>: engine/ui/include/ui/TemplateCheck.h is of ui, which render may not use]=])

set(path_absolute engine/core/src/Probe.cpp)
set(text_absolute [=[#include "@TREE@/engine/app/include/app/GameBase.h"]=])
set(expect_absolute [=[: engine/app/include/app/GameBase.h is of app, which core may not use]=])

set(path_link engine/core/src/Probe.cpp)
set(text_link [=[#include "Alias.h"]=])
set(link_link engine/core/src/Alias.h)
set(link_target_link ../../ui/include/ui/Style.h)
set(expect_link [=[engine/core/src/Probe.cpp: #include "Alias.h": engine/ui/include/ui/Style.h is of ui, which core may not use]=])

set(path_macro engine/core/src/Probe.cpp)
set(text_macro "#define PROBE_HEADER \"ui/TemplateCheck.h\"\n#include PROBE_HEADER")
set(expect_macro [=[engine/core/src/Probe.cpp: #include PROBE_HEADER: a name this check cannot resolve]=])

set(path_next engine/core/src/Probe.cpp)
set(text_next [=[#include_next <ui/TemplateCheck.h>]=])
set(expect_next [=[engine/core/src/Probe.cpp: #include_next <ui/TemplateCheck.h>: engine/ui/include/ui/TemplateCheck.h is of ui, which core may not use]=])

set(path_private engine/ui/src/Probe.cpp)
set(text_private [=[#include "../../core/src/Internal.h"]=])
set(expect_private [=[engine/ui/src/Probe.cpp: #include "../../core/src/Internal.h": engine/core/src/Internal.h is private to core]=])

set(path_beside game/farm/src/Probe.cpp)
set(text_beside [=[#include "../../gameplay/include/game/gameplay/Marble.h"]=])
set(expect_beside [=[game/farm/src/Probe.cpp: #include "../../gameplay/include/game/gameplay/Marble.h": game/gameplay/include/game/gameplay/Marble.h is of game_gameplay, which game_farm may not use]=])

set(path_platform platform/src/Probe.cpp)
set(text_platform [=[#include "core/Base.h"]=])
set(expect_platform [=[platform/src/Probe.cpp: #include "core/Base.h": engine/core/include/core/Base.h is of core, which platform may not use]=])

set(path_core_platform engine/core/src/Probe.cpp)
set(text_core_platform [=[#include "platform/Clock.h"]=])
set(expect_core_platform [=[engine/core/src/Probe.cpp: #include "platform/Clock.h": platform/include/platform/Clock.h is of platform, which core may not use]=])

set(path_shell shell/src/Probe.cpp)
set(text_shell [=[#include "game/progress/Player.h"]=])
set(expect_shell [=[shell/src/Probe.cpp: #include "game/progress/Player.h": game/progress/include/game/progress/Player.h is of game_progress, which shell may not use]=])

set(path_test_support engine/core/src/Probe.cpp)
set(text_test_support [=[#include "testsupport/FakeHost.h"]=])
set(expect_test_support [=[engine/core/src/Probe.cpp: #include "testsupport/FakeHost.h": tests/support/include/testsupport/FakeHost.h is no area's]=])

# Written by the build into core's mirror in the build tree (the table's BINARY_DIR), as a
# generated source of core would be.
set(path_generated build/engine/core/Generated.cpp)
set(text_generated [=[#include "../../../engine/ui/include/ui/Style.h"]=])
set(expect_generated [=[build/engine/core/Generated.cpp: #include "../../../engine/ui/include/ui/Style.h": engine/ui/include/ui/Style.h is of ui, which core may not use]=])

set(expect_clean [=[layering: every area includes only itself and the public headers of the areas below it]=])

if(NOT DEFINED expect_${CASE})
  message(FATAL_ERROR "IncludeProbe.cmake: no case ${CASE}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(COPY ${CMAKE_CURRENT_LIST_DIR}/probes/includes/tree DESTINATION "${WORK}")
file(COPY ${CMAKE_CURRENT_LIST_DIR}/probes/includes/areas.cmake DESTINATION "${WORK}")
# A header the build generates for core, which core's own sources include.
file(WRITE "${WORK}/tree/build/engine/core/include/core/Version.h" "#pragma once\n\n#define PROBE_VERSION 3\n")
set(verdict PASS)
if(DEFINED path_${CASE})
  string(REPLACE "@TREE@" "${WORK}/tree" text "${text_${CASE}}")
  file(WRITE "${WORK}/tree/${path_${CASE}}" "${text}\n")
  set(verdict FAIL)
endif()
if(DEFINED link_${CASE})
  file(CREATE_LINK "${link_target_${CASE}}" "${WORK}/tree/${link_${CASE}}" SYMBOLIC)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -DAREAS=${WORK}/areas.cmake
                        -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckLayerIncludes.cmake
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
probe_expect(includes.${CASE} "${result}" "${output}" ${verdict} "${expect_${CASE}}")
