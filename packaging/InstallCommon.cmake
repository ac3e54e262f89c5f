# What make install (Install.cmake) and make uninstall (Uninstall.cmake) share: the prefix they
# take, the list of what the build tree installs, and the record of the folders an install made.
#
# The prefix and DESTDIR may be relative: they are taken from the working folder, make's (the
# folder it was called in, or the one -C names), so an install and an uninstall given the same
# values meet the same tree. Both scripts set `action` (their name in messages) before they include this file.
if(NOT BUILD_DIR OR NOT DEFINED PREFIX)
  message(FATAL_ERROR "${action}: usage: [DESTDIR=<staging>] cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> "
                      "-P ${CMAKE_SCRIPT_MODE_FILE}")
endif()
if(PREFIX STREQUAL "")
  message(FATAL_ERROR "${action}: the prefix is empty: give PREFIX a folder, such as /usr/local")
endif()
get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)

# An absolute, normal form of a path given relative to the working folder; says so when it was.
function(cobble_absolute_path out what path)
  if(NOT IS_ABSOLUTE "${path}")
    get_filename_component(resolved "${path}" ABSOLUTE)
    message(STATUS "${action}: the relative ${what} '${path}' is taken as ${resolved}")
    set(path "${resolved}")
  endif()
  cmake_path(SET path NORMALIZE "${path}")
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

cobble_absolute_path(prefix "prefix" "${PREFIX}")
set(destdir "")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  cobble_absolute_path(destdir "DESTDIR" "$ENV{DESTDIR}")
endif()
# Where the files land: DESTDIR in front of the prefix, as cmake --install puts them. Empty for
# the root folder itself, so that "${root}/<path>" always names one path.
string(REGEX REPLACE "/+$" "" root "${destdir}${prefix}")

# The record of the folders the install into `root` made: one file per root in the build tree, as
# cmake --install keeps its manifest there. Its lines are absolute paths; comments start with '#'.
string(SHA256 root_key "${root}")
string(SUBSTRING "${root_key}" 0 16 root_key)
set(folder_record "${BUILD_DIR}/packaging/installed-folders/${root_key}.txt")

# The files and folders the build tree installs, relative to the prefix: learnt by installing the
# tree into a scratch folder of its own, so the lists are the install rules' own whatever prefix
# the game goes to.
function(cobble_installed_entries out_files out_folders)
  string(RANDOM LENGTH 12 ALPHABET 0123456789abcdef salt)
  set(list_dir "${BUILD_DIR}/packaging/install-list-${salt}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR ${CMAKE_COMMAND} --install ${BUILD_DIR}
                          --prefix ${list_dir}
                  OUTPUT_QUIET RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    file(REMOVE_RECURSE ${list_dir})
    message(FATAL_ERROR "${action}: ${BUILD_DIR} cannot tell what it installs: build it first (make install builds it)")
  endif()
  file(GLOB_RECURSE files RELATIVE ${list_dir} LIST_DIRECTORIES false ${list_dir}/*)
  file(GLOB_RECURSE folders RELATIVE ${list_dir} LIST_DIRECTORIES true ${list_dir}/*)
  list(REMOVE_ITEM folders ${files})
  file(REMOVE_RECURSE ${list_dir})
  set(${out_files} "${files}" PARENT_SCOPE)
  set(${out_folders} "${folders}" PARENT_SCOPE)
endfunction()

# The folders the record holds that are still there (none when there is no record): one gone
# since is no longer the install's, whoever makes it again.
function(cobble_read_folder_record out)
  set(folders)
  if(EXISTS "${folder_record}")
    file(STRINGS "${folder_record}" recorded REGEX "^/")
    foreach(dir IN LISTS recorded)
      if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
        list(APPEND folders "${dir}")
      endif()
    endforeach()
  endif()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# Writes the record (through a temporary file, renamed over the old one), or removes it when no
# folder is left to hold.
function(cobble_write_folder_record folders)
  if(NOT folders)
    file(REMOVE "${folder_record}")
    return()
  endif()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  string(JOIN "\n" lines
         "# The folders make install made below ${root}: make uninstall removes them once empty."
         ${folders})
  file(WRITE "${folder_record}.tmp" "${lines}\n")
  file(RENAME "${folder_record}.tmp" "${folder_record}")
endfunction()
