# make uninstall: removes what make install (Install.cmake) put below $DESTDIR<prefix>: every file
# the build tree's install rules install, then the folders the install recorded as made by it,
# deepest first, each only once it is empty. A folder that was there before the install is in no
# record and stays, empty or not; so do all folders when there is no record (an install by another
# means, or from another build tree), and say so.
#
#   [DESTDIR=<staging>] cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> -P packaging/Uninstall.cmake
set(action uninstall)
include(${CMAKE_CURRENT_LIST_DIR}/InstallCommon.cmake)

cobble_installed_entries(files folders)
foreach(file IN LISTS files)
  if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
    message(STATUS "Removing: ${root}/${file}")
    file(REMOVE "${root}/${file}")
  endif()
endforeach()

if(NOT EXISTS "${folder_record}")
  message(STATUS "uninstall: no record of folders made by an install into ${root} (${folder_record}): "
                 "the folders stay")
  return()
endif()
cobble_read_folder_record(made)
# Deepest first, so that a folder emptied by its sub-folder's going goes too.
list(SORT made COMPARE NATURAL ORDER DESCENDING)
set(kept)
foreach(dir IN LISTS made)
  file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(left)
    message(STATUS "Keeping: ${dir} (not empty)")
    list(APPEND kept "${dir}")
  else()
    # rmdir, which takes only an empty folder: a file put in since the look stays.
    message(STATUS "Removing: ${dir}/")
    execute_process(COMMAND rmdir -- "${dir}" RESULT_VARIABLE removed ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
    if(NOT removed EQUAL 0)
      message(WARNING "uninstall: ${dir} stays: ${why}")
      list(APPEND kept "${dir}")
    endif()
  endif()
endforeach()
# A folder kept for what another put in it is still the install's: a later uninstall may take it.
cobble_write_folder_record("${kept}")
