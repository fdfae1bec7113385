# cmake --install: the program, its help collection, a desktop entry, icons, a software-centre
# entry and manual pages, laid out under the prefix as the desktops and man expect.
# Included from src/CMakeLists.txt after cmake/Help.cmake; cmake/Package.cmake makes a .deb of it.

include(GNUInstallDirs)
set(_pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(_pkg_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg_out})

set(MOSSWICK_HOMEPAGE "https://www.quarnex.example/mosswick")
set(MOSSWICK_MAINTAINER "Quarnex <mosswick@quarnex.example>")
set(MOSSWICK_APPSTREAM_ID example.quarnex.mosswick)
# Software centres fetch the screenshot from the web: docs/screenshot.png is published there.
set(MOSSWICK_SCREENSHOT_URL "${MOSSWICK_HOMEPAGE}/screenshot.png")
set(MOSSWICK_SCREENSHOT_WIDTH 760)
set(MOSSWICK_SCREENSHOT_HEIGHT 450)

# The release date is the date of the sources (the last commit, or SOURCE_DATE_EPOCH when a
# packager sets it), so two builds of the same sources give the same files.
set(_epoch_from_git FALSE)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE _source_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_source_epoch MATCHES "^[0-9]+$")
      # string(TIMESTAMP) reads it from the environment.
      set(ENV{SOURCE_DATE_EPOCH} ${_source_epoch})
      set(_epoch_from_git TRUE)
    endif()
  endif()
endif()
string(TIMESTAMP MOSSWICK_RELEASE_DATE "%Y-%m-%d" UTC)
# The changelog wants RFC 2822 with English names, whatever the build machine's locale.
string(TIMESTAMP _weekday "%w" UTC)
string(TIMESTAMP _month "%m" UTC)
math(EXPR _month "${_month} - 1")
set(_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _weekday)
list(GET _months ${_month} _month)
string(TIMESTAMP _day_and_time "%d ${_month} %Y %H:%M:%S +0000" UTC)
set(MOSSWICK_RELEASE_DATE_RFC2822 "${_weekday}, ${_day_and_time}")
if(_epoch_from_git)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

# Icons: the scalable one, and the usual PNG sizes rendered from it for desktops that want them.
set(_icon_svg ${PROJECT_SOURCE_DIR}/src/resources/mosswick.svg)
set(_icon_sizes 16 22 24 32 48 64 128 256)
find_program(MOSSWICK_RSVG_CONVERT rsvg-convert)
set(_icon_pngs)
if(MOSSWICK_RSVG_CONVERT)
  foreach(_size IN LISTS _icon_sizes)
    set(_png ${_pkg_out}/icons/${_size}x${_size}/mosswick.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg_out}/icons/${_size}x${_size}
      COMMAND ${MOSSWICK_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_icon_svg}
      DEPENDS ${_icon_svg}
      VERBATIM)
    list(APPEND _icon_pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()

# Manual pages go plain; the package step compresses them, as Debian keeps them, and adds the
# Debian copyright and changelog (cmake/PackageFiles.cmake).
configure_file(${_pkg_src}/mosswick.1.in ${_pkg_out}/en/mosswick.1 @ONLY)
configure_file(${_pkg_src}/mosswick.de.1.in ${_pkg_out}/de/mosswick.1 @ONLY)
configure_file(${_pkg_src}/changelog.in ${_pkg_out}/changelog @ONLY)
add_custom_target(mosswick_install_files ALL DEPENDS ${_icon_pngs})

configure_file(${_pkg_src}/${MOSSWICK_APPSTREAM_ID}.metainfo.xml.in
  ${_pkg_out}/${MOSSWICK_APPSTREAM_ID}.metainfo.xml @ONLY)

install(TARGETS mosswick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MOSSWICK_HELP_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/mosswick)
# AppStream finds the desktop entry by the application's id.
install(FILES ${_pkg_src}/${MOSSWICK_APPSTREAM_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The running program names it too, as Wayland's app id, so a desktop finds its icon and name.
target_compile_definitions(mosswick_ui PRIVATE MOSSWICK_DESKTOP_ID="${MOSSWICK_APPSTREAM_ID}")
install(FILES ${_pkg_out}/${MOSSWICK_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_pkg_out}/en/mosswick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg_out}/de/mosswick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)

include(${PROJECT_SOURCE_DIR}/cmake/Package.cmake)
