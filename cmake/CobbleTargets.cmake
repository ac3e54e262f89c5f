# Small helpers so every area, test, fuzz target and benchmark is declared the same way.

include(${CMAKE_CURRENT_LIST_DIR}/CobbleLayerOrder.cmake)

# add_subdirectory for each folder that exists yet, so the tree can grow area by area.
function(cobble_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# cobble_library(<area> SOURCES ... [DEPS ...])
# One static library per area: include/ is its public face, src/ stays private.
function(cobble_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  # An area that has no sources yet still gives a target, so others can link to it.
  set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// generated: keeps the library non-empty\n")
  endif()
  add_library(${name} STATIC ${A_SOURCES} ${empty})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  cobble_batch_sources(${name})
endfunction()

# cobble_batch_sources(<library>)
# A library's files compiled a few at a time, as one file each: most of a file's compile is
# reading the headers it shares with its neighbours, which a batch reads once. The mutation
# tool's tree turns it off (one changed file rebuilds alone there).
function(cobble_batch_sources name)
  if(COBBLE_UNITY_LIBS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${COBBLE_UNITY_LIBS_BATCH})
  endif()
endfunction()

# The exit status of a test program whose every case skipped, saying why: each registration of a
# test program gives it to CTest (SKIP_RETURN_CODE), which reports the test skipped, not passed.
# 77, as automake's test drivers read it.
set(COBBLE_TEST_SKIPPED_STATUS 77)

# cobble_test(<name> SOURCES ... [DEPS ...] [THREADED] [EACH_CASE] [LABELS ...] [COST n])
# A GoogleTest executable whose cases CTest discovers, each run in a process of its own; with
# COBBLE_TEST_WHOLE_PROGRAMS (the sanitizer trees) the program is one CTest test that runs all
# its cases in one process, but for EACH_CASE suites (cases that are long runs of their own,
# which two cores run side by side). THREADED marks suites that also run under
# ThreadSanitizer. COST marks slow suites: a parallel run starts them first, so that a fresh build
# tree (no timings of an earlier run yet) does not end waiting on them alone.
function(cobble_test name)
  cmake_parse_arguments(A "THREADED;EACH_CASE" "COST;TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  # In a ThreadSanitizer build the other suites still exist as targets (so their folders can
  # configure them further) but are neither built by default nor registered with CTest.
  set(skip OFF)
  if(COBBLE_ONLY_THREADED_TESTS AND NOT A_THREADED)
    set(skip ON)
  endif()
  if(skip)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest cobble_gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE COBBLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             COBBLE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The suite's own sources only (the top CMakeLists.txt tells why); what it links keeps its level.
  target_compile_options(${name} PRIVATE ${COBBLE_TEST_OPTIMIZE})
  # A suite's files compiled a few at a time, as one file each: most of a test file's compile is
  # reading GoogleTest and the headers it tests, which a batch reads once.
  if(COBBLE_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${COBBLE_UNITY_TESTS_BATCH})
  endif()
  if(skip)
    return()
  endif()
  set(labels ${A_LABELS})
  if(A_THREADED)
    list(APPEND labels threaded)
  endif()
  # No test writes into the user's own save folder: a test that saves and reads back points the
  # game at a scratch folder of its own; this only catches the saves nobody looks at.
  # A run whose every case skipped ends with COBBLE_TEST_SKIPPED_STATUS (the programs' main,
  # cobble_gtest_main), which CTest then reports skipped; one that selected no case fails.
  set(properties ENVIRONMENT "COBBLE_SAVE_DIR=${CMAKE_BINARY_DIR}/test-saves" SKIP_RETURN_CODE ${COBBLE_TEST_SKIPPED_STATUS})
  if(A_COST)
    list(APPEND properties COST ${A_COST})
  endif()
  # TIMEOUT <seconds>: for a suite whose cases wait for child processes that end by themselves
  # (their frame limits, their scripts); the one bound on a run that never ends. CTest then ends the
  # test with its whole process tree.
  if(A_TIMEOUT)
    list(APPEND properties TIMEOUT ${A_TIMEOUT})
  endif()
  if(COBBLE_TEST_WHOLE_PROGRAMS AND NOT A_EACH_CASE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
    if(labels)
      set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    endif()
    return()
  endif()
  if(labels)
    # Escaped, so several labels stay one property value.
    string(REPLACE ";" "\\;" labels "${labels}")
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# cobble_compile_alone(<file>...)
# Files of this folder compiled each on its own, outside the batches: their file-local helpers
# share names with another file's of the same target.
function(cobble_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# cobble_fuzz(<name> SOURCES ... [DEPS ...])
# The seed corpus, if any, lives in fuzz/corpus/<name>/. With COBBLE_FUZZ the target links
# libFuzzer and lands in <build>/fuzz-bin for `make fuzz`; otherwise a plain driver replays the
# seeds (plus a few fixed inputs), so every test run proves the target builds and survives them.
# The replay drivers are one program, fuzz_replay (fuzz/ReplayMain.cpp), which runs the target
# named by its first argument: each target is an object library whose entry point is renamed to
# cobble_fuzz_<name> and listed by a file written here, so the test tree links one program where
# it would link one per target.
function(cobble_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(COBBLE_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
    return()
  endif()
  if(NOT TARGET fuzz_replay)
    add_executable(fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    set_target_properties(fuzz_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(COBBLE_ONLY_THREADED_TESTS)
      set_target_properties(fuzz_replay PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
  set(entry ${CMAKE_CURRENT_BINARY_DIR}/${name}_entry.cpp)
  file(CONFIGURE OUTPUT ${entry} CONTENT "// generated by cobble_fuzz: lists ${name} with the replay driver
#include <cstddef>
#include <cstdint>
extern \"C\" int cobble_fuzz_${name}(const std::uint8_t* data, std::size_t size);
bool CobbleRegisterFuzzTarget(const char* name, int (*run)(const std::uint8_t*, std::size_t));
[[maybe_unused]] static const bool registered = CobbleRegisterFuzzTarget(\"${name}\", &cobble_fuzz_${name});
")
  add_library(${name} OBJECT ${A_SOURCES} ${entry})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=cobble_fuzz_${name})
  target_link_libraries(fuzz_replay PRIVATE ${name} ${A_DEPS})
  if(COBBLE_ONLY_THREADED_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  elseif(COBBLE_TESTS)
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay ${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()

# cobble_bench(<name> SOURCES ... [DEPS ...])
function(cobble_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE COBBLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             COBBLE_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# cobble_check_layer_links()
# Holds every checked area's library (CobbleLayerOrder.cmake) to the order, through every link it
# has: not only the libraries it names but whatever they link in turn, any target on the way
# (an INTERFACE or IMPORTED target of whatever name, an ALIAS), each read from LINK_LIBRARIES,
# INTERFACE_LINK_LIBRARIES (where a PRIVATE link stands as $<LINK_ONLY:...>), the imported forms
# and $<TARGET_OBJECTS:...> among the sources. A generator expression is read word by word, every
# branch taken: a word that names a target (or -l<target>, or lib<target>.a/.so) is a link; a name
# the expression puts together from pieces cannot be read before the build and is not followed.
# Stops the configure, naming the path, when an area reaches the library of an area it may not
# use, or a library of the project that is no area's (a test's, a tool's). Call it once, deferred
# to the end of the top directory (cobble_check_layering), so a link added anywhere counts.
function(cobble_check_layer_links)
  cobble_layer_areas(ENGINE ${COBBLE_LAYERS} GAME ${COBBLE_GAME_LAYERS} GAME_CHECKED ${COBBLE_GAME_CHECKED})
  foreach(area IN LISTS COBBLE_AREAS)
    set(owner_${COBBLE_AREA_${area}_LIBRARY} ${area})
  endforeach()
  set(owner_cobble_shell_headers shell)
  # An imported target that is not GLOBAL can be read only in the folder that made it, not here.
  set(hidden)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(subfolders DIRECTORY ${folder} SUBDIRECTORIES)
    get_directory_property(imported DIRECTORY ${folder} IMPORTED_TARGETS)
    list(APPEND folders ${subfolders})
    foreach(name IN LISTS imported)
      if(NOT TARGET ${name})
        list(APPEND hidden ${name})
        string(MAKE_C_IDENTIFIER "${name}" key)
        set(hidden_${key} ${folder})
      endif()
    endforeach()
  endwhile()
  set(faults)
  foreach(area IN LISTS COBBLE_AREAS)
    set(library ${COBBLE_AREA_${area}_LIBRARY})
    if(NOT COBBLE_AREA_${area}_CHECKED OR NOT TARGET ${library})
      continue()
    endif()
    # Breadth first, so the path named is a shortest one; each target's parent is kept by a key
    # made of its name (target names may hold "::").
    set(queue ${library})
    string(MAKE_C_IDENTIFIER "${area}_${library}" key)
    set(seen_${key} "")
    while(queue)
      list(POP_FRONT queue current)
      _cobble_link_targets(links ${current} "${hidden}")
      foreach(link IN LISTS links)
        string(MAKE_C_IDENTIFIER "${area}_${link}" key)
        if(DEFINED seen_${key})
          continue()
        endif()
        set(seen_${key} ${current})
        set(fault "")
        set(walk TRUE)
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          # Judged as the target it stands for, one step on.
        elseif(link IN_LIST hidden)
          string(MAKE_C_IDENTIFIER "${link}" key)
          file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${hidden_${key}})
          set(fault "${link}, an imported target of ${folder}/ that cannot be followed from here (make it GLOBAL)")
        elseif(DEFINED owner_${link})
          set(declarations "")
          if(link STREQUAL "cobble_shell_headers")
            set(declarations DECLARATIONS)
          endif()
          cobble_layer_may_use(allowed ${area} ${owner_${link}} ${declarations})
          if(NOT allowed)
            set(fault "${link}, the library of ${owner_${link}}, which ${area} may not use")
          endif()
          # What an area below links is its own check's: all it may use, this area may use too.
          set(walk FALSE)
        else()
          get_target_property(imported ${link} IMPORTED)
          get_target_property(type ${link} TYPE)
          if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
            set(fault "${link}, a library of the project that is no area's")
          endif()
        endif()
        if(fault)
          set(path ${link})
          set(step ${current})
          while(NOT step STREQUAL "")
            list(PREPEND path ${step})
            string(MAKE_C_IDENTIFIER "${area}_${step}" key)
            set(step "${seen_${key}}")
          endwhile()
          list(JOIN path " -> " shown)
          list(APPEND faults "  ${library} reaches ${fault}: ${shown}")
        elseif(walk)
          list(APPEND queue ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
  if(faults)
    list(JOIN faults "\n" shown)
    list(JOIN COBBLE_LAYERS ", " engine)
    list(JOIN COBBLE_GAME_LAYERS ", " game)
    message(FATAL_ERROR "layering: an area links what it may not use (order from the bottom: the platform "
                        "layer beside core, ${engine}, the shell, the game's ${game}):\n${shown}\n"
                        "Declare what the area needs of its owner as a host interface instead.")
  endif()
  message(STATUS "layering: every area links only the areas below it")
endfunction()

# _cobble_link_targets(<out> <target> <hidden>): the targets <target> links, as
# cobble_check_layer_links reads them; a name of <hidden> (imported targets out of sight) counts
# as a target.
function(_cobble_link_targets out target hidden)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(${out} ${aliased} PARENT_SCOPE)
    return()
  endif()
  set(items)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES INTERFACE_LINK_LIBRARIES_DIRECT
                   LINK_INTERFACE_LIBRARIES IMPORTED_LINK_INTERFACE_LIBRARIES
                   IMPORTED_LINK_DEPENDENT_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      list(APPEND items ${value})
    endif()
  endforeach()
  foreach(property SOURCES INTERFACE_SOURCES)
    get_target_property(value ${target} ${property})
    if(value)
      string(REGEX MATCHALL "\\$<TARGET_OBJECTS:[^>]+>" objects "${value}")
      list(APPEND items ${objects})
    endif()
  endforeach()
  set(found)
  foreach(item IN LISTS items)
    # target_link_libraries called from another folder brackets its items with ::@(folder) and ::@.
    if(item MATCHES "^::@")
      continue()
    endif()
    set(words "${item}")
    if(item MATCHES "\\$<")
      # Every word of the expression, "::" kept inside names such as Threads::Threads.
      string(REPLACE "::" "@@" words "${item}")
      string(REGEX REPLACE "[$<>,:]" ";" words "${words}")
      string(REPLACE "@@" "::" words "${words}")
    endif()
    foreach(word IN LISTS words)
      # A library named by hand, as -l<target> or its file lib<target>.a, is the target's.
      set(name "${word}")
      if(word MATCHES "^-l(.+)$")
        set(name "${CMAKE_MATCH_1}")
      elseif(word MATCHES "(^|/)lib([^/]+)\\.(a|so)$")
        set(name "${CMAKE_MATCH_2}")
      endif()
      if(TARGET "${word}" OR word IN_LIST hidden)
        list(APPEND found "${word}")
      elseif(NOT name STREQUAL "" AND TARGET "${name}")
        list(APPEND found "${name}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# cobble_check_layering()
# The layer checks of the configure, deferred to the end of the top directory by the top
# CMakeLists.txt: the link check above, then the table the layering tests read,
# ${CMAKE_BINARY_DIR}/layering/areas.cmake (the two trees, the orders, and each area's include
# paths and library file as the build gives them; written when the build files are).
function(cobble_check_layering)
  cobble_check_layer_links()
  cobble_layer_areas(ENGINE ${COBBLE_LAYERS} GAME ${COBBLE_GAME_LAYERS} GAME_CHECKED ${COBBLE_GAME_CHECKED})
  set(table "# Written by cobble_check_layering (cmake/CobbleTargets.cmake); do not edit.\n")
  string(APPEND table "set(SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\n"
                      "set(BINARY_DIR \"${CMAKE_BINARY_DIR}\")\n"
                      "set(ENGINE_LAYERS \"${COBBLE_LAYERS}\")\n"
                      "set(GAME_LAYERS \"${COBBLE_GAME_LAYERS}\")\n"
                      "set(GAME_CHECKED \"${COBBLE_GAME_CHECKED}\")\n")
  foreach(area IN LISTS COBBLE_AREAS)
    set(library ${COBBLE_AREA_${area}_LIBRARY})
    if(TARGET ${library})
      string(APPEND table "set(INCLUDE_PATHS_${area} \"$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>\")\n"
                          "set(LIBRARY_FILE_${area} \"$<TARGET_FILE:${library}>\")\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layering/areas.cmake CONTENT "${table}")
endfunction()
