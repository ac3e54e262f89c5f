# make uninstall: removes what `cmake --install` of the build tree puts below $DESTDIR<prefix>,
# then the folders on those paths that are left empty, deepest first (never the prefix itself).
# What the tree installs is learnt by installing it into a scratch folder, so the list is always
# the install rules' own, whatever prefix the game was installed with.
#
#   DESTDIR=<staging> cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> -P packaging/Uninstall.cmake
if(NOT BUILD_DIR OR NOT PREFIX)
  message(FATAL_ERROR "uninstall: usage: cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> -P Uninstall.cmake")
endif()
if(NOT IS_ABSOLUTE "${PREFIX}")
  message(FATAL_ERROR "uninstall: the prefix must be an absolute path, not '${PREFIX}'")
endif()
get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)
set(list_dir ${BUILD_DIR}/packaging/uninstall-list)
file(REMOVE_RECURSE ${list_dir})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR ${CMAKE_COMMAND} --install ${BUILD_DIR}
                        --prefix ${list_dir}
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  file(REMOVE_RECURSE ${list_dir})
  message(FATAL_ERROR "uninstall: ${BUILD_DIR} cannot tell what it installs: build it first (make install builds it)")
endif()
file(GLOB_RECURSE files RELATIVE ${list_dir} LIST_DIRECTORIES false ${list_dir}/*)
file(GLOB_RECURSE folders RELATIVE ${list_dir} LIST_DIRECTORIES true ${list_dir}/*)
list(REMOVE_ITEM folders ${files})
file(REMOVE_RECURSE ${list_dir})

string(REGEX REPLACE "/+$" "" root "$ENV{DESTDIR}${PREFIX}")
foreach(file IN LISTS files)
  if(EXISTS ${root}/${file} OR IS_SYMLINK ${root}/${file})
    message(STATUS "Removing: ${root}/${file}")
    file(REMOVE ${root}/${file})
  endif()
endforeach()
# Deepest first, so that a folder emptied by its sub-folder's going goes too.
list(SORT folders COMPARE NATURAL ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${root}/${folder} AND NOT IS_SYMLINK ${root}/${folder})
    file(GLOB left ${root}/${folder}/* ${root}/${folder}/.*)
    if(NOT left)
      file(REMOVE_RECURSE ${root}/${folder})
    endif()
  endif()
endforeach()
