# The Debian package's own step, run by CPack (CPACK_PRE_BUILD_SCRIPTS, cmake/Package.cmake) on
# the installed tree before it is packed: the manual pages compressed as Debian keeps them, and
# the copyright and changelog that only the package carries.
set(_root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# -n: no name or time in the header, so two builds give the same package.
function(mosswick_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed: ${_status}")
  endif()
endfunction()

file(GLOB_RECURSE _man_pages LIST_DIRECTORIES false ${_root}/${CPACK_MOSSWICK_MANDIR}/*.[1-9])
if(NOT _man_pages)
  message(FATAL_ERROR "no manual pages under ${_root}/${CPACK_MOSSWICK_MANDIR}")
endif()
foreach(_page IN LISTS _man_pages)
  mosswick_gzip(${_page})
endforeach()

set(_doc ${_root}/${CPACK_MOSSWICK_DOCDIR})
file(MAKE_DIRECTORY ${_doc})
file(CHMOD ${_doc} DIRECTORY_PERMISSIONS ${_file_mode} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
file(COPY ${CPACK_MOSSWICK_COPYRIGHT} ${CPACK_MOSSWICK_CHANGELOG} DESTINATION ${_doc}
  FILE_PERMISSIONS ${_file_mode})
mosswick_gzip(${_doc}/changelog)
