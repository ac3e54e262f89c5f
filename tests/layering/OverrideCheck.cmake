# The test layering.overrides (and the probes of tests/layering/probes/overrides):
#   cmake -DAREAS=<table> -DREADELF=<readelf> [-DBUILD_DIR=<build tree>] [-DCXXFILT=<c++filt>]
#         -P OverrideCheck.cmake
# The table is the configure's (<build>/layering/areas.cmake, cobble_check_layering in
# cmake/CobbleTargets.cmake): the orders and each area's library file, LIBRARY_FILE_<area>. With
# BUILD_DIR, the areas' libraries are built first.
#
# A call upward that no link check sees: an area defines a function (or variable) weakly, as a
# default, and an area it may not use defines the same symbol strongly. Each area links whole and
# alone (LinkCheck.cmake), as every program that lacks the higher area does, keeping the weak
# definition; a program with both keeps the strong one, so the lower area's calls go up. A template
# specialised above for a type known below is the same case: the instantiation below is weak, a
# specialisation above that is not inline is strong. So every area library's external definitions
# are listed and the check fails, naming the symbol and both objects, where an area defines a
# symbol (weakly or not) that an area it may not use defines strongly; a strong definition in two
# areas is one of them. A symbol weak in both cannot be told from an inline function of a lower
# header that both areas compile, and is not held.
cmake_minimum_required(VERSION 3.25)
foreach(var AREAS READELF)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OverrideCheck.cmake: -D${var}=... is missing")
  endif()
endforeach()
get_filename_component(TABLE_DIR "${AREAS}" DIRECTORY)
include("${AREAS}")
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/CobbleLayerOrder.cmake")
cobble_layer_areas(ENGINE ${ENGINE_LAYERS} GAME ${GAME_LAYERS} GAME_CHECKED ${GAME_CHECKED})

# One library per area, the game object's for the areas folded into it: from the top down, so a
# library shared by areas counts at the height of the highest.
set(areas ${COBBLE_AREAS})
list(REVERSE areas)
set(listed_areas)
set(libraries)
foreach(area IN LISTS areas)
  set(library ${COBBLE_AREA_${area}_LIBRARY})
  if(NOT DEFINED LIBRARY_FILE_${area} OR library IN_LIST libraries)
    continue()
  endif()
  list(APPEND libraries ${library})
  list(APPEND listed_areas ${area})
endforeach()
if(DEFINED BUILD_DIR)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target ${libraries} RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "layering.overrides: the areas' libraries could not be built (see above)")
  endif()
endif()

# symbol<TAB>area<TAB>S or W<TAB>object, sorted so that one symbol's definitions stand together.
# From the ELF symbol tables (readelf; nm would load the linker plugins for every archive): a
# defined symbol bound GLOBAL is strong, one bound WEAK or UNIQUE (a template's static member)
# merges with another definition.
set(records)
foreach(area IN LISTS listed_areas)
  set(file "${LIBRARY_FILE_${area}}")
  execute_process(COMMAND "${READELF}" -s -W "${file}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE readelf_error RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "layering.overrides: ${READELF} could not list the symbols of ${file}: ${readelf_error}")
  endif()
  string(REGEX MATCHALL "File: [^\n]*\\([^)\n]+\\)\n|\n *[0-9]+: [0-9a-f]+ +[0-9a-fx]+ [A-Z_]+ +(GLOBAL|WEAK|UNIQUE) +[^\n]+"
         entries "${listing}")
  set(object "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^File: .*\\(([^)]+)\\)")
      set(object "${CMAKE_MATCH_1}")
      continue()
    endif()
    # Bind, visibility (with any bracketed extras), section index and name.
    if(NOT entry MATCHES " (GLOBAL|WEAK|UNIQUE) +[A-Z]+( \\[[^]]*\\])? +([0-9]+|COM) ([^ ]+)$")
      continue()
    endif()
    set(strength W)
    if(CMAKE_MATCH_1 STREQUAL "GLOBAL")
      set(strength S)
    endif()
    list(APPEND records "${CMAKE_MATCH_4}\t${area}\t${strength}\t${object}")
  endforeach()
endforeach()
list(SORT records)

# check_symbol(<symbol> <definers> <strong>): adds to faults each pair of an area that defines the
# symbol (<definers>: area|object, one per area) and an area it may not use that defines it
# strongly (<strong>: area|object).
function(check_symbol symbol definers strong)
  set(found)
  foreach(lower IN LISTS definers)
    string(REPLACE "|" ";" lower "${lower}")
    list(GET lower 0 lower_area)
    list(GET lower 1 lower_object)
    # The game object may use every area: it is held to nothing.
    if(NOT COBBLE_AREA_${lower_area}_CHECKED)
      continue()
    endif()
    foreach(upper IN LISTS strong)
      string(REPLACE "|" ";" upper "${upper}")
      list(GET upper 0 upper_area)
      list(GET upper 1 upper_object)
      # An area may use itself: two objects of one area are no override across the layers.
      cobble_layer_may_use(allowed ${lower_area} ${upper_area})
      if(NOT allowed)
        list(APPEND found "${symbol}|${lower_area}|${lower_object}|${upper_area}|${upper_object}")
      endif()
    endforeach()
  endforeach()
  set(faults ${faults} ${found} PARENT_SCOPE)
endfunction()

# One pass over the sorted records, a symbol at a time. Most symbols that several areas define are
# weak everywhere (inline functions, the standard library's templates): only a symbol that some
# area defines strongly, and more than one area defines, is looked at closer.
set(faults)
set(symbol "")
set(definers)
set(defining_areas)
set(strong)
list(APPEND records "\t\t\t")
foreach(record IN LISTS records)
  string(REGEX MATCH "^([^\t]*)\t([^\t]*)\t([^\t]*)\t(.*)$" record "${record}")
  if(NOT CMAKE_MATCH_1 STREQUAL symbol)
    list(LENGTH defining_areas count)
    if(strong AND count GREATER 1)
      check_symbol("${symbol}" "${definers}" "${strong}")
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    set(definers)
    set(defining_areas)
    set(strong)
  endif()
  if(NOT CMAKE_MATCH_2 IN_LIST defining_areas)
    list(APPEND defining_areas "${CMAKE_MATCH_2}")
    list(APPEND definers "${CMAKE_MATCH_2}|${CMAKE_MATCH_4}")
  endif()
  if(CMAKE_MATCH_3 STREQUAL "S")
    list(APPEND strong "${CMAKE_MATCH_2}|${CMAKE_MATCH_4}")
  endif()
endforeach()

if(faults)
  set(shown)
  foreach(fault IN LISTS faults)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 0 symbol)
    list(GET fault 1 lower_area)
    list(GET fault 2 lower_object)
    list(GET fault 3 upper_area)
    list(GET fault 4 upper_object)
    set(readable "")
    if(CXXFILT)
      execute_process(COMMAND "${CXXFILT}" "${symbol}" OUTPUT_VARIABLE readable OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    if(readable STREQUAL "" OR readable STREQUAL symbol)
      set(readable "")
    else()
      set(readable " (${readable})")
    endif()
    string(CONCAT line "  ${symbol}${readable}: defined in ${lower_area} (${lower_object}) and strongly in "
                       "${upper_area} (${upper_object}), which ${lower_area} may not use")
    list(APPEND shown "${line}")
  endforeach()
  list(JOIN shown "\n" shown)
  message(FATAL_ERROR "layering.overrides: a definition of an area is overridden by an area it may not use; "
                      "a program with both calls up:\n${shown}")
endif()
message(STATUS "layering.overrides: no area's definition is overridden by one of an area it may not use")
