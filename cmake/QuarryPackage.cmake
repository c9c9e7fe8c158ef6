# The Debian package: `cpack -G DEB` (or `cpack --config <build>/CPackConfig.cmake -G DEB`) packs what the
# install rules (cmake/QuarryInstall.cmake) put in place, below /usr, into quarrytide_<version>_<arch>.deb.
# It is made from the build it is run in, whose program is RelWithDebInfo by default (optimised as a
# Release build, with line tables); the package carries it stripped, as Debian ships its programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrytide)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quarrytide developers")
set(CPACK_PACKAGE_CONTACT "The Quarrytide developers <developers@quarrytide.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game about mining for gold")
# The long description, as `apt show` prints it below the summary (CPack indents its lines; a line of
# a dot alone parts two paragraphs).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quarrytide is a single-player puzzle game: click groups of touching
blocks of one colour to clear them, fill the mine cart with gold and the
chest with treasures. In the classic mode new rows come up from below the
quarry and a level ends with a group of three gold blocks cleared (four in
games of four, where every group needs four blocks); in the endless mode the
quarry scrolls ever deeper.
.
Three difficulties, tools and bombs among the blocks, treasures and the
bonuses they earn, hints, saved games, statistics and high scores for every
player on the computer. It plays in a window through SDL 2, and runs
headless where there is no display. No score or report ever leaves the
computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quarrytide.example/)
# A game's program goes to /usr/games in a Debian package (its data set stays in /usr/share/quarrytide,
# which the program finds from there as from bin/); `cmake --install` keeps bin/. The dependencies are
# worked out there too, by dpkg-shlibdeps from the program's libraries (cmake/QuarryPackageStage.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# The one notice in Chinese (a second copy started while the game runs) shows as empty boxes without a
# font that has its characters.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuarryPackageStage.cmake)
# What the stage script checks the build by (CPack hands it every CPACK_ variable).
set(CPACK_QUARRY_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_QUARRY_SANITIZE "${QUARRY_SANITIZE}")
# The package is made from what is built; the sources are no package of their own.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
