# cpack -G DEB (from the release build): mosswick_<version>_<arch>.deb of what cmake/Install.cmake
# installs. Included from there.

set(CPACK_PACKAGE_NAME mosswick)
set(CPACK_PACKAGE_VENDOR Quarnex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MOSSWICK_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MOSSWICK_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk cleanup with a German user interface")
set(CPACK_PACKAGE_DESCRIPTION
  "Mosswick searches a drive, a folder or all local disks for files that are\n"
  "usually expendable: temporary and backup files, numbered leftovers, logs and\n"
  "read-me files, and on request pictures, sound, video, archives, programs,\n"
  "empty and very large files. It lists every match with name, directory, size\n"
  "and date, and deletes the files you mark, asking first unless told not to.\n"
  "\n"
  "The program and its help speak German.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links come from dpkg-shlibdeps. What it loads at run time, it cannot
# see: Qt's German texts, the SVG icon engine for the program icon, and the SQLite driver that
# Qt Help reads the help collection with (libqt6sql6 only recommends one of several drivers).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6sql6-sqlite, libqt6svg6")

# The package step, on CPack's staging tree: Debian's compressed manual pages, and the copyright
# and changelog only a Debian package carries (a plain cmake --install has neither).
set(CPACK_MOSSWICK_COPYRIGHT ${PROJECT_SOURCE_DIR}/packaging/copyright)
set(CPACK_MOSSWICK_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog)
set(CPACK_MOSSWICK_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_MOSSWICK_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/mosswick)  # the package's name
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageFiles.cmake)

include(CPack)
