# The program's version resource in the Windows version-resource layout, generated from the
# project version and linked into mosswick_ui as a byte array (ProgramVersionResource()).
# Included from src/CMakeLists.txt after mosswick_ui is defined.

set(MOSSWICK_PRODUCT_NAME "Mosswick ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(MOSSWICK_COMPANY "Quarnex")
set(MOSSWICK_COPYRIGHT "Copyright © 2026 Quarnex")

add_executable(mosswick_versionres ${PROJECT_SOURCE_DIR}/src/tools/versionres.cpp)
target_link_libraries(mosswick_versionres PRIVATE mosswick_engine)
set_target_properties(mosswick_versionres PROPERTIES AUTOMOC OFF AUTORCC OFF)

set(_version_cpp ${CMAKE_CURRENT_BINARY_DIR}/ProgramVersionResource.cpp)
set(_version_bin ${CMAKE_CURRENT_BINARY_DIR}/mosswick-version.bin)
# German string table 0407/04E4; "LegalTrademarks" is empty on purpose.
add_custom_command(
  OUTPUT ${_version_cpp} ${_version_bin}
  COMMAND mosswick_versionres ${_version_cpp} ${_version_bin} ${PROJECT_VERSION}
    "CompanyName=${MOSSWICK_COMPANY}"
    "FileDescription=${PROJECT_DESCRIPTION}"
    "FileVersion=${PROJECT_VERSION}"
    "InternalName=Mosswick"
    "LegalCopyright=${MOSSWICK_COPYRIGHT}"
    "LegalTrademarks="
    "OriginalFilename=mosswick"
    "ProductName=${MOSSWICK_PRODUCT_NAME}"
    "ProductVersion=${PROJECT_VERSION}"
    "Comments=Findet entbehrliche Dateien und löscht sie auf Wunsch."
  DEPENDS mosswick_versionres ${PROJECT_SOURCE_DIR}/cmake/VersionResource.cmake
  COMMENT "Generating the program's version resource ${PROJECT_VERSION}"
  VERBATIM)
target_sources(mosswick_ui PRIVATE ${_version_cpp})
