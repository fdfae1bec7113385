# cmake --install: the program, its help collection, a desktop entry and an icon.
# Included from src/CMakeLists.txt after cmake/Help.cmake.

include(GNUInstallDirs)
install(TARGETS mosswick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MOSSWICK_HELP_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/mosswick)
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/mosswick.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/mosswick.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
