# make install: cmake --install of the build tree into $DESTDIR<prefix>, keeping a record of every
# folder the install made (the prefix and its parents included), beside the build tree's install
# manifest; make uninstall removes those folders and no other (Uninstall.cmake). A folder that was
# there before the install, empty or not, is never recorded. Installing twice adds to the record.
#
#   [DESTDIR=<staging>] cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> -P packaging/Install.cmake
set(action install)
include(${CMAKE_CURRENT_LIST_DIR}/InstallCommon.cmake)

cobble_installed_entries(files folders)

# The folders the install will need that are not there yet: the root and its parents up to the
# first that exists, and those of the rules below the root. A link counts as there, even one to
# nowhere (the install then fails on it, and makes nothing there).
function(cobble_missing path out)
  if(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
    set(${out} ${${out}} "${path}" PARENT_SCOPE)
  endif()
endfunction()
set(missing)
set(dir "${root}")
while(NOT dir STREQUAL "" AND NOT dir STREQUAL "/")
  cobble_missing("${dir}" missing)
  cmake_path(GET dir PARENT_PATH dir)
endwhile()
foreach(folder IN LISTS folders)
  cobble_missing("${root}/${folder}" missing)
endforeach()

set(env_destdir --unset=DESTDIR)
if(destdir)
  set(env_destdir DESTDIR=${destdir})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_destdir} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed)

# Recorded whether or not the install went through: a failed one may have made folders too.
cobble_read_folder_record(made)
foreach(dir IN LISTS missing)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
    list(APPEND made "${dir}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${BUILD_DIR}/packaging/installed-folders")
cobble_write_folder_record("${made}")
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "install: cmake --install into ${root} failed (${installed})")
endif()
