# `cmake --install`: the program in bin/, its data set in share/quarrytide/ (where the program looks
# for it, relative to its own folder, when it is not started in a data directory), a desktop entry,
# the icons, the AppStream metadata and the manual page in the places desktops and man search. The
# player's own files go to the XDG data and config folders at run time, never into the prefix. Building
# the program and its data set (quarrytide and quarry_assets, as the README says) makes everything
# installed here; the manual page is written when the build folder is configured.
include(GNUInstallDirs)

# The clip view library is the program's own, so it goes to a private folder that the installed
# program finds relative to itself, wherever the prefix is.
install(TARGETS quarrytide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS clipview LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarrytide)
file(RELATIVE_PATH libFromBin /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR}/quarrytide)
set_target_properties(quarrytide PROPERTIES INSTALL_RPATH "$ORIGIN/${libFromBin}")
install(DIRECTORY ${QUARRY_RUN_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quarrytide
        PATTERN quarrytide EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/assets/images/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME quarrytide.svg)
# A 48 x 48 picture too (made with the data set), for desktops that show no scalable icons.
install(FILES ${QUARRY_ICON48} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME quarrytide.png)

# Software centres list the game from its AppStream metadata, named by the id its desktop entry carries
# too; the screenshots it shows are pictures of the real game that its tests keep, installed with it.
set(QUARRY_APP_ID example.quarrytide.Quarrytide)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quarrytide.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${QUARRY_APP_ID}.metainfo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/assets/quarrytide.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${QUARRY_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/tests/frontend/xvfb/golden/title.png
              ${PROJECT_SOURCE_DIR}/tests/frontend/xvfb/golden/classic-field.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quarrytide/screenshots)
# quarry_install_gzipped(file folder): installs the file into the folder below the prefix, compressed
# as Debian keeps manual pages and changelogs (gzip -9n: no name or time stamp, the same bytes on every
# build). It is compressed into a folder of its own while installing, so that two installs at once
# never share it, and installed from there as any file is.
find_program(QUARRY_GZIP gzip REQUIRED)
function(quarry_install_gzipped file folder)
  get_filename_component(name ${file} NAME)
  install(CODE "
    string(RANDOM LENGTH 16 tag)
    set(staging \"${CMAKE_BINARY_DIR}/packaging/gzip-\${tag}\")
    file(MAKE_DIRECTORY \"\${staging}\")
    execute_process(COMMAND \"${QUARRY_GZIP}\" -9 -n -c \"${file}\" OUTPUT_FILE \"\${staging}/${name}.gz\"
                    RESULT_VARIABLE failed)
    if(failed)
      file(REMOVE_RECURSE \"\${staging}\")
      message(FATAL_ERROR \"could not compress ${file}\")
    endif()
    file(INSTALL \"\${staging}/${name}.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${folder}\"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(REMOVE_RECURSE \"\${staging}\")
  ")
endfunction()
# The manual page, written with the version when the build folder is configured.
configure_file(${PROJECT_SOURCE_DIR}/packaging/quarrytide.6 ${CMAKE_BINARY_DIR}/packaging/quarrytide.6 @ONLY)
quarry_install_gzipped(${CMAKE_BINARY_DIR}/packaging/quarrytide.6 ${CMAKE_INSTALL_MANDIR}/man6)
# What a distribution's package carries besides: the copyright and the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarrytide)
quarry_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DATADIR}/doc/quarrytide)
