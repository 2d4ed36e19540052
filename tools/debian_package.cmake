# The Debian package: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr puts what `cmake --install` installs under /usr
# (stripped), with the dependencies dpkg-shlibdeps finds in the programs and
# the recorder's module, and the copyright and changelog Debian asks for.
# Two builds of one commit make the same bytes: the package's times are the
# sources' (SOURCE_DATE_EPOCH, set in cpack's own environment by the project
# file below), and a Release build is built so that no build folder shows in
# it (tools/debian_build_flags.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vga-demos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips, by a script of our own: cpack's own stripping
# leaves the sections that say how the files were made.
set(CPACK_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/tools/strip_package_files.cmake)
set(package_environment ${CMAKE_BINARY_DIR}/debian/package_environment.cmake)
file(WRITE ${package_environment} "set(ENV{SOURCE_DATE_EPOCH} ${VGA_DEMOS_SOURCE_DATE_EPOCH})\n")
set(CPACK_PROJECT_CONFIG_FILE ${package_environment})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Demos, not games: Debian's games section keeps its programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VGA_DEMOS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two VGA demos on an emulated PC")
# Lines of at most 80 columns, as package managers show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Two real-time graphics demos for a DOS PC with a VGA card, re-created on\n"
    "an emulated PC of their own: vga-intro (title, picture, four effect\n"
    "scenes, farewell) and vga-miniintro (title cards, noise burst, pattern,\n"
    "greetings).\n"
    "They play in a window, in a terminal or headless, in a player with pause,\n"
    "seek, chapters and speed, and record themselves as video files that are\n"
    "the same on every run.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# What the package holds names no build folder, not even in the build IDs
# the linker makes from all a file holds: the programs find the build's
# modules from their own folder (installing drops even that), and the
# modules need no search path of the build's.
set_property(TARGET intro miniintro PROPERTY BUILD_RPATH "\$ORIGIN")
set_property(TARGET video_encoder window_module trace_crc32_module png_writer_module PROPERTY SKIP_BUILD_RPATH ON)
# The web page's install component stays out: it is excluded from a plain
# install (web/page_target.cmake).

# The package's documents, in /usr/share/doc/PACKAGE.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${PROJECT_SOURCE_DIR}/assets/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog.Debian > ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${doc_dir})
include(CPack)
