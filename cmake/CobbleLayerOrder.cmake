# The order of the project's areas, written once for every check that holds an area to it: the
# configure's link check (cobble_check_layer_links in CobbleTargets.cmake) and the scripts the
# tests run (CheckLayerIncludes.cmake, tests/layering/OverrideCheck.cmake). Usable in a project and
# in a script (cmake -P): it reads and defines no target.
#
# The areas: the engine's (engine/<area>/, library cobble_<area>), the platform layer (platform/,
# cobble_platform), the shell (shell/include and shell/src, cobble_shell; its declarations alone are
# cobble_shell_headers) and the game's (game/<area>/, cobble_game_<area> for a checked area; the
# others, the game object among them, make cobble_game). Each has a rank, its height:
#   the platform layer and core   0 (side by side: neither may use the other)
#   the engine's areas            0 .. n-1, from the bottom up (COBBLE_LAYERS)
#   the shell                     n
#   the game's levels             n+1 on, from the bottom up (COBBLE_GAME_LAYERS; "+" joins areas
#                                 of one level, which stand side by side)
# An area may use (include, link, call) only areas of a lower rank, with one exception: of the shell
# a game area may use the declarations (its public headers, cobble_shell_headers) but not the
# library, which needs the program's game object; what it needs of the shell it asks of the game
# object. An area not checked (the game object) is held to nothing.

# cobble_layer_areas(ENGINE <area>... GAME <level>... GAME_CHECKED <area>...)
# Sets, in the caller's scope:
#   COBBLE_AREAS                every area, from the bottom up: the engine's by name (core ...),
#                               platform, shell and game_<area> for the game's
#   COBBLE_AREA_<id>_RANK       its rank (above)
#   COBBLE_AREA_<id>_KIND       engine, platform, shell or game
#   COBBLE_AREA_<id>_CHECKED    TRUE when what it uses is held to the order
#   COBBLE_AREA_<id>_DIRS       its folders, relative to the source root (their mirror in the build
#                               tree belongs to it too: what the build writes there for it)
#   COBBLE_AREA_<id>_PUBLIC     the folder of its public headers, relative to the source root
#   COBBLE_AREA_<id>_LIBRARY    the library its code is built into
function(cobble_layer_areas)
  cmake_parse_arguments(A "" "" "ENGINE;GAME;GAME_CHECKED" ${ARGN})
  set(areas platform)
  set(COBBLE_AREA_platform_RANK 0)
  set(COBBLE_AREA_platform_KIND platform)
  set(COBBLE_AREA_platform_DIRS platform)
  set(COBBLE_AREA_platform_PUBLIC platform/include)
  set(COBBLE_AREA_platform_LIBRARY cobble_platform)
  set(rank 0)
  foreach(area IN LISTS A_ENGINE)
    list(APPEND areas ${area})
    set(COBBLE_AREA_${area}_RANK ${rank})
    set(COBBLE_AREA_${area}_KIND engine)
    set(COBBLE_AREA_${area}_DIRS engine/${area})
    set(COBBLE_AREA_${area}_PUBLIC engine/${area}/include)
    set(COBBLE_AREA_${area}_LIBRARY cobble_${area})
    math(EXPR rank "${rank} + 1")
  endforeach()
  list(APPEND areas shell)
  set(COBBLE_AREA_shell_RANK ${rank})
  set(COBBLE_AREA_shell_KIND shell)
  # shell/demo is a program of its own above the shell, not part of the shell's library.
  set(COBBLE_AREA_shell_DIRS shell/include shell/src)
  set(COBBLE_AREA_shell_PUBLIC shell/include)
  set(COBBLE_AREA_shell_LIBRARY cobble_shell)
  foreach(entry IN LISTS A_GAME)
    math(EXPR rank "${rank} + 1")
    string(REPLACE "+" ";" members "${entry}")
    foreach(member IN LISTS members)
      set(id game_${member})
      list(APPEND areas ${id})
      set(COBBLE_AREA_${id}_RANK ${rank})
      set(COBBLE_AREA_${id}_KIND game)
      set(COBBLE_AREA_${id}_DIRS game/${member})
      set(COBBLE_AREA_${id}_PUBLIC game/${member}/include)
      if(member IN_LIST A_GAME_CHECKED)
        set(COBBLE_AREA_${id}_LIBRARY cobble_game_${member})
      else()
        set(COBBLE_AREA_${id}_LIBRARY cobble_game)
      endif()
    endforeach()
  endforeach()
  foreach(checked IN LISTS A_GAME_CHECKED)
    if(NOT game_${checked} IN_LIST areas)
      message(FATAL_ERROR "layering: the checked game area ${checked} is not in the order ${A_GAME}")
    endif()
  endforeach()
  foreach(id IN LISTS areas)
    set(checked TRUE)
    if(COBBLE_AREA_${id}_KIND STREQUAL "game" AND NOT COBBLE_AREA_${id}_LIBRARY MATCHES "^cobble_game_")
      set(checked FALSE)
    endif()
    foreach(field RANK KIND DIRS PUBLIC LIBRARY)
      set(COBBLE_AREA_${id}_${field} "${COBBLE_AREA_${id}_${field}}" PARENT_SCOPE)
    endforeach()
    set(COBBLE_AREA_${id}_CHECKED ${checked} PARENT_SCOPE)
  endforeach()
  set(COBBLE_AREAS ${areas} PARENT_SCOPE)
endfunction()

# cobble_layer_may_use(<out> <user> <used> [DECLARATIONS])
# Sets <out> to TRUE when area <user> may use area <used>: itself, or one of a lower rank.
# DECLARATIONS: only <used>'s public declarations are used (a header, cobble_shell_headers), not
# its library. For a checked <user>: the checks hold no other. Needs cobble_layer_areas first.
function(cobble_layer_may_use out user used)
  set(declarations FALSE)
  if(ARGC GREATER 3 AND ARGV3 STREQUAL "DECLARATIONS")
    set(declarations TRUE)
  endif()
  if(user STREQUAL used)
    set(${out} TRUE PARENT_SCOPE)
  elseif(NOT COBBLE_AREA_${used}_RANK LESS COBBLE_AREA_${user}_RANK)
    set(${out} FALSE PARENT_SCOPE)
  elseif(COBBLE_AREA_${used}_KIND STREQUAL "shell" AND COBBLE_AREA_${user}_KIND STREQUAL "game"
         AND NOT declarations)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# cobble_layer_area_of(<out area> <out public> <path> <source dir> <binary dir>)
# The area a file belongs to, by its path (give it real: symbolic links resolved): <out area> is
# the area's id, PROJECT for a file of the source or build tree that is no area's (a test, a tool,
# another build tree), or empty for a file outside both (the system's). <out public> is TRUE for a
# file under the area's public headers. Needs cobble_layer_areas first.
function(cobble_layer_area_of out_area out_public path source_dir binary_dir)
  # The build tree may lie inside the source tree (build/release): its own mirror comes first.
  _cobble_layer_owner(found "${path}" "${binary_dir}" "${source_dir}")
  set(public FALSE)
  if(found AND NOT found STREQUAL "PROJECT")
    string(FIND "${path}" "${source_dir}/${COBBLE_AREA_${found}_PUBLIC}/" at)
    if(at EQUAL 0)
      set(public TRUE)
    endif()
  endif()
  set(${out_area} "${found}" PARENT_SCOPE)
  set(${out_public} ${public} PARENT_SCOPE)
endfunction()

# _cobble_layer_owner(<out> <path> <root>...): the area whose folder below the first root that
# holds <path> holds it, PROJECT for none, empty when no root holds it.
function(_cobble_layer_owner out path)
  foreach(root IN LISTS ARGN)
    foreach(id IN LISTS COBBLE_AREAS)
      foreach(dir IN LISTS COBBLE_AREA_${id}_DIRS)
        string(FIND "${path}" "${root}/${dir}/" at)
        if(at EQUAL 0)
          set(${out} ${id} PARENT_SCOPE)
          return()
        endif()
      endforeach()
    endforeach()
    string(FIND "${path}" "${root}/" at)
    if(at EQUAL 0)
      set(${out} PROJECT PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()
