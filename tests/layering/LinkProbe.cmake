# A probe of the configure's link check (cobble_check_layer_links in cmake/CobbleTargets.cmake), run
# by the tests layering.probe.links.<case>:
#   cmake -DCASE=<case> -DWORK=<scratch folder> -DGENERATOR=<generator> -P LinkProbe.cmake
# Configures the probe project of probes/links with the case's link and holds the check's verdict:
# each case reaches an area it may not use another way; "clean" links only what is allowed.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ProbeExpect.cmake)
if(NOT CASE OR NOT WORK OR NOT GENERATOR)
  message(FATAL_ERROR "usage: cmake -DCASE=<case> -DWORK=<folder> -DGENERATOR=<generator> -P LinkProbe.cmake")
endif()

# What the check must say of each case: the path it names.
set(expect_direct "cobble_core reaches cobble_ui, the library of ui, which core may not use: cobble_core -> cobble_ui")
set(expect_property "cobble_render reaches cobble_ui, the library of ui, which render may not use: cobble_render -> cobble_ui")
set(expect_interface "cobble_render reaches cobble_ui, the library of ui, which render may not use: cobble_render -> probe_helpers -> cobble_ui")
set(expect_link_only "cobble_core reaches cobble_app, the library of app, which core may not use: cobble_core -> probe_helpers -> cobble_app")
set(expect_condition "cobble_core reaches cobble_render, the library of render, which core may not use: cobble_core -> cobble_render")
set(expect_imported "cobble_app reaches cobble_shell, the library of shell, which app may not use: cobble_app -> Outside::Helpers -> cobble_shell")
set(expect_imported_hidden "cobble_ui reaches Hidden::Helpers, an imported target of hidden/ that cannot be followed from here (make it GLOBAL): cobble_ui -> Hidden::Helpers")
set(expect_alias "cobble_render reaches cobble_ui, the library of ui, which render may not use: cobble_render -> Probe::ui -> cobble_ui")
set(expect_objects "cobble_core reaches probe_ui_objects, a library of the project that is no area's: cobble_core -> probe_ui_objects")
set(expect_by_name "cobble_core reaches cobble_ui, the library of ui, which core may not use: cobble_core -> cobble_ui")
set(expect_platform "cobble_platform reaches cobble_core, the library of core, which platform may not use: cobble_platform -> probe_helpers -> cobble_core")
set(expect_beside "cobble_game_farm reaches cobble_game_gameplay, the library of game_gameplay, which game_farm may not use: cobble_game_farm -> cobble_game_gameplay")
set(expect_game_shell "cobble_game_progress reaches cobble_shell, the library of shell, which game_progress may not use: cobble_game_progress -> probe_payment -> cobble_shell")
set(expect_later "cobble_ui reaches cobble_app, the library of app, which ui may not use: cobble_ui -> cobble_app")
set(expect_clean "layering: every area links only the areas below it")

if(NOT DEFINED expect_${CASE})
  message(FATAL_ERROR "LinkProbe.cmake: no case ${CASE}")
endif()
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
execute_process(COMMAND "${CMAKE_COMMAND}" --fresh -G "${GENERATOR}" -S ${CMAKE_CURRENT_LIST_DIR}/probes/links
                        -B "${WORK}" -DPROBE=${CASE} -DCOBBLE_CMAKE_DIR=${source_dir}/cmake
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
# The probe project never gets as far as its build files: the check stops it, or its last call.
if(CASE STREQUAL "clean")
  probe_expect(links.${CASE} "${result}" "${output}" FAIL "${expect_clean}"
               "LayerLinkProbe: the check let the probe through")
else()
  probe_expect(links.${CASE} "${result}" "${output}" FAIL "${expect_${CASE}}")
  # Told once, by the area that links it: the areas above that one are not walked through it again.
  string(REGEX MATCHALL " reaches " told "${output}")
  list(LENGTH told count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "probe links.${CASE}: the check names ${count} paths; one was expected")
  endif()
endif()
