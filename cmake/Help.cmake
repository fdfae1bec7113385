# The German help: a Qt help collection (Mwhelp.qhc with Mwhelp.qch) built from
# src/resources/help beside the program, where the program looks for it.
# Included from src/CMakeLists.txt after mosswick_ui and mosswick are defined.

find_package(Qt6 QUIET COMPONENTS ToolsTools)
if(TARGET Qt6::qhelpgenerator)
  set(MOSSWICK_QHELPGENERATOR Qt6::qhelpgenerator)
else()
  find_program(MOSSWICK_QHELPGENERATOR NAMES qhelpgenerator-qt6 qhelpgenerator
    HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/libexec REQUIRED)
endif()

set(_help_src ${PROJECT_SOURCE_DIR}/src/resources/help)
set(_help_out ${CMAKE_CURRENT_BINARY_DIR})
file(GLOB _help_pages CONFIGURE_DEPENDS ${_help_src}/*.html ${_help_src}/*.css)

set(MOSSWICK_HELP_QCH Mwhelp.qch)
configure_file(${_help_src}/mwhelp.qhcp.in ${_help_out}/mwhelp.qhcp @ONLY)

add_custom_command(
  OUTPUT ${_help_out}/Mwhelp.qch
  COMMAND ${MOSSWICK_QHELPGENERATOR} ${_help_src}/mwhelp.qhp -o ${_help_out}/Mwhelp.qch
  DEPENDS ${_help_src}/mwhelp.qhp ${_help_pages}
  COMMENT "Building the help pages"
  VERBATIM)
add_custom_command(
  OUTPUT ${_help_out}/Mwhelp.qhc
  # A stale collection would keep the old registration and search index.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_help_out}/Mwhelp.qhc ${_help_out}/.Mwhelp
  COMMAND ${MOSSWICK_QHELPGENERATOR} ${_help_out}/mwhelp.qhcp -o ${_help_out}/Mwhelp.qhc
  DEPENDS ${_help_out}/mwhelp.qhcp ${_help_out}/Mwhelp.qch
  COMMENT "Building the help collection"
  VERBATIM)
add_custom_target(mosswick_help ALL DEPENDS ${_help_out}/Mwhelp.qhc)
add_dependencies(mosswick mosswick_help)

# Installed, the help lies in share/mosswick; the program finds it relative to its own file.
include(GNUInstallDirs)
file(RELATIVE_PATH _help_relative /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_DATADIR}/mosswick)
target_compile_definitions(mosswick_ui PRIVATE MOSSWICK_INSTALLED_HELP_DIR="${_help_relative}")
set(MOSSWICK_HELP_FILES ${_help_out}/Mwhelp.qhc ${_help_out}/Mwhelp.qch)
