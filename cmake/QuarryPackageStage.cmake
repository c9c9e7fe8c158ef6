# Run by CPack once the install rules have filled its staging folder, before the package is made from it.
#
# A package is made to be shipped: from an optimised build, never from an instrumented one.
if(CPACK_QUARRY_SANITIZE)
  message(FATAL_ERROR "this build is instrumented by the sanitizers (QUARRY_SANITIZE): make the package from a plain build")
endif()
if(NOT CPACK_QUARRY_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
  message(WARNING "this build's type is '${CPACK_QUARRY_BUILD_TYPE}', not RelWithDebInfo or Release: its program is not optimised")
endif()

# The program moves from bin/ to games/, where Debian puts a game's programs. Its library and data set
# are found from its own folder (../lib/quarrytide, ../share/quarrytide), the same from either.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/quarrytide")
list(LENGTH programs found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "the staging folder holds ${found} programs named quarrytide in bin/, not one: ${programs}")
endif()
get_filename_component(bin "${programs}" DIRECTORY)
get_filename_component(prefix "${bin}" DIRECTORY)
file(MAKE_DIRECTORY "${prefix}/games")
file(RENAME "${programs}" "${prefix}/games/quarrytide")
file(GLOB left "${bin}/*")
if(NOT left)
  file(REMOVE_RECURSE "${bin}")
endif()

# The folders the install made follow the umask of whoever makes the package; a package's are open to
# all (0755). Its files have the modes the install rules give them.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                       WORLD_EXECUTE)
  endif()
endforeach()

# The package depends on the libraries its program and its clip view library link, as dpkg-shlibdeps
# finds them in the files the package carries; the clip view library itself is the package's own, found
# in its private folder. (CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS would ask `file` about each of the
# data set's hundreds of files, and would take the private folder below usr/lib for one that ldconfig
# reads, adding maintainer scripts that call it.)
find_program(QUARRY_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT QUARRY_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (from dpkg-dev) is needed to work out the package's dependencies")
endif()
file(GLOB private "${prefix}/lib*/quarrytide")
file(GLOB libraries "${private}/*.so*")
set(work "${CPACK_TEMPORARY_DIRECTORY}.shlibdeps")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control" "Source: quarrytide\n\nPackage: quarrytide\nArchitecture: any\n")
execute_process(COMMAND "${QUARRY_DPKG_SHLIBDEPS}" -O "-l${private}" "${prefix}/games/quarrytide" ${libraries}
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE failed OUTPUT_VARIABLE found ERROR_VARIABLE said
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${work}")
if(failed OR NOT found MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps could not work out the package's dependencies:\n${said}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
