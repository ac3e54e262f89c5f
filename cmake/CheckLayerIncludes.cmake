# Run by CTest (test "layering.includes"):
#   cmake -DAREAS=<table> -P CheckLayerIncludes.cmake
# The table is the one the configure writes (<build>/layering/areas.cmake, cobble_check_layering in
# CobbleTargets.cmake): SOURCE_DIR, BINARY_DIR, ENGINE_LAYERS, GAME_LAYERS, GAME_CHECKED and, for
# each area, INCLUDE_PATHS_<area>, the include paths its library compiles with. TABLE_DIR, the
# table's own folder, may be used in it (the tests' hand-made trees do).
#
# Every #include (and #include_next, #import) of every source and header of each checked area
# (CobbleLayerOrder.cmake) is resolved to the file it names, as the compiler would: "name" first
# beside the including file, then along the area's include paths; <name> along the paths alone.
# A name those paths do not find (a header no file of its own area compiles) is looked for in the
# whole source tree, as any include path of the project could find it. The file found, with every
# symbolic link resolved, must be the area's own, a public header of an area it may use, or no
# file of the project at all (the system's). So any spelling counts: "../../ui/include/ui/X.h",
# "core/../../../ui/include/ui/X.h", a link or an absolute path. An include whose name is a macro
# cannot be resolved here and fails too. Fails naming every offending line.
cmake_minimum_required(VERSION 3.25)
if(NOT AREAS)
  message(FATAL_ERROR "usage: cmake -DAREAS=<layering/areas.cmake> -P CheckLayerIncludes.cmake")
endif()
get_filename_component(TABLE_DIR "${AREAS}" DIRECTORY)
include("${AREAS}")
include("${CMAKE_CURRENT_LIST_DIR}/CobbleLayerOrder.cmake")
cobble_layer_areas(ENGINE ${ENGINE_LAYERS} GAME ${GAME_LAYERS} GAME_CHECKED ${GAME_CHECKED})
file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
file(REAL_PATH "${BINARY_DIR}" BINARY_DIR)
set(extensions c cc cpp cxx h hh hpp hxx inc inl ipp tpp)

# Every source and header of the source tree, for the names the paths do not find: as a list and
# as one text, a line each, to search at once. The build trees and the repository's own folder are
# left out.
set(project_files)
file(GLOB entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  file(REAL_PATH "${entry}" real)
  get_filename_component(name "${entry}" NAME)
  if(NOT IS_DIRECTORY "${entry}" OR name STREQUAL ".git" OR name STREQUAL "build" OR real STREQUAL BINARY_DIR)
    continue()
  endif()
  set(patterns)
  foreach(extension IN LISTS extensions)
    list(APPEND patterns "${entry}/*.${extension}")
  endforeach()
  file(GLOB_RECURSE files ${patterns})
  list(APPEND project_files ${files})
endforeach()
list(JOIN project_files "\n" project_text)
set(project_text "\n${project_text}\n")

# resolve(<out> <file> <kind> <name> <paths>): the files #include <name> in <file> may reach, <kind>
# quoted or angled: the compiler's choice when the paths find one, else every file of the source
# tree the name could reach through some include path.
function(resolve out file kind name paths)
  set(candidates)
  if(IS_ABSOLUTE "${name}")
    set(candidates "${name}")
  else()
    if(kind STREQUAL "quoted")
      get_filename_component(folder "${file}" DIRECTORY)
      list(APPEND candidates "${folder}/${name}")
    endif()
    foreach(path IN LISTS paths)
      list(APPEND candidates "${path}/${name}")
    endforeach()
  endif()
  set(found)
  foreach(candidate IN LISTS candidates)
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      set(found "${candidate}")
      break()
    endif()
  endforeach()
  if(NOT found AND NOT IS_ABSOLUTE "${name}")
    string(FIND "${project_text}" "/${name}\n" at)
    if(at GREATER_EQUAL 0)
      string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" pattern "${name}")
      set(matches ${project_files})
      list(FILTER matches INCLUDE REGEX "/${pattern}$")
      list(APPEND found ${matches})
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(violations "")
foreach(area IN LISTS COBBLE_AREAS)
  if(NOT COBBLE_AREA_${area}_CHECKED)
    continue()
  endif()
  if(NOT DEFINED INCLUDE_PATHS_${area})
    message(FATAL_ERROR "layering: the table ${AREAS} gives no include paths of ${area}")
  endif()
  # Its folders, and what the build writes for it in their mirror in the build tree.
  set(patterns)
  foreach(dir IN LISTS COBBLE_AREA_${area}_DIRS)
    foreach(extension IN LISTS extensions)
      list(APPEND patterns "${SOURCE_DIR}/${dir}/*.${extension}" "${BINARY_DIR}/${dir}/*.${extension}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE files ${patterns})
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*(include_next|include|import)([^a-z_]|$)")
    file(RELATIVE_PATH shown_file "${SOURCE_DIR}" "${file}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" shown_line)
      set(where "  ${shown_file}: ${shown_line}")
      if(NOT line MATCHES "#[ \t]*(include_next|include|import)[ \t]*(\"([^\"]*)\"|<([^>]*)>)")
        list(APPEND violations "${where}: a name this check cannot resolve")
        continue()
      endif()
      # #include_next is read as <name>: the file held is the first its paths find, where the
      # compiler goes on to one on a later path of the same list.
      if(CMAKE_MATCH_1 STREQUAL "include_next")
        set(kind angled)
        set(name "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
      elseif(CMAKE_MATCH_3)
        set(kind quoted)
        set(name "${CMAKE_MATCH_3}")
      else()
        set(kind angled)
        set(name "${CMAKE_MATCH_4}")
      endif()
      resolve(reached "${file}" ${kind} "${name}" "${INCLUDE_PATHS_${area}}")
      foreach(target IN LISTS reached)
        file(REAL_PATH "${target}" real)
        cobble_layer_area_of(owner public "${real}" "${SOURCE_DIR}" "${BINARY_DIR}")
        file(RELATIVE_PATH shown_target "${SOURCE_DIR}" "${real}")
        if(owner STREQUAL "" OR owner STREQUAL area)
          continue()
        elseif(owner STREQUAL "PROJECT")
          list(APPEND violations "${where}: ${shown_target} is no area's")
        elseif(NOT public)
          list(APPEND violations "${where}: ${shown_target} is private to ${owner}")
        else()
          cobble_layer_may_use(allowed ${area} ${owner} DECLARATIONS)
          if(NOT allowed)
            list(APPEND violations "${where}: ${shown_target} is of ${owner}, which ${area} may not use")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n" text)
  list(JOIN ENGINE_LAYERS ", " engine)
  list(JOIN GAME_LAYERS ", " game)
  message(FATAL_ERROR "layering: an area includes what it may not use (order from the bottom: the platform "
                      "layer beside core, ${engine}, the shell, the game's ${game}):\n${text}\n"
                      "Declare what the area needs of its owner as a host interface in its own headers.")
endif()
message(STATUS "layering: every area includes only itself and the public headers of the areas below it")
