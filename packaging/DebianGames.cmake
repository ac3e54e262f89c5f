# Run by CPack between the install into its staging folder and the Debian package: Debian keeps a
# game's program in /usr/games (its policy, which lintian holds a package of the section games
# to). The program finds its data from its own folder, ../share/cobblebrooks/, which is the same
# folder from /usr/games as from /usr/bin; every other file stays where the install put it.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${usr}/bin/cobblebrooks)
  message(FATAL_ERROR "deb: the install put no program at ${usr}/bin/cobblebrooks")
endif()
file(MAKE_DIRECTORY ${usr}/games)
file(CHMOD ${usr}/games DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(RENAME ${usr}/bin/cobblebrooks ${usr}/games/cobblebrooks)
file(GLOB left ${usr}/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${usr}/bin)
endif()
