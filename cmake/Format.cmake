# `cmake --build build --target format` checks that every source is formatted as .clang-format
# says. It changes nothing and fails on a difference; `clang-format -i FILE` mends one.
find_program(MOSSWICK_CLANG_FORMAT NAMES clang-format-14 clang-format)
if(MOSSWICK_CLANG_FORMAT)
  # A glob on purpose: a new file must not escape the check because no list names it.
  file(GLOB_RECURSE format_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
    ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)
  add_custom_target(format
    COMMAND ${MOSSWICK_CLANG_FORMAT} --dry-run --Werror ${format_sources}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the sources with clang-format"
    VERBATIM)
else()
  add_custom_target(format
    COMMAND ${CMAKE_COMMAND} -E echo "format: clang-format not found (package clang-format)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
