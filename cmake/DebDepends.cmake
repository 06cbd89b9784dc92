# Read by cpack: adds what dpkg-shlibdeps finds for the program and the game library to the package's
# dependencies. dpkg-shlibdeps wants a debian/control beside it, and the game library's folder to look in.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_INK_DEB_BINARIES_FILE})
set(args -O)
foreach(binary ${INK_DEB_BINARIES})
  get_filename_component(dir ${binary} DIRECTORY)
  list(APPEND args -l${dir})
endforeach()
foreach(binary ${INK_DEB_BINARIES})
  list(APPEND args -e${binary})
endforeach()
file(MAKE_DIRECTORY ${CPACK_INK_DEB_WORK_DIR}/debian)
file(TOUCH ${CPACK_INK_DEB_WORK_DIR}/debian/control)
execute_process(COMMAND dpkg-shlibdeps ${args}
                WORKING_DIRECTORY ${CPACK_INK_DEB_WORK_DIR}
                OUTPUT_VARIABLE found ERROR_VARIABLE warnings RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies (${result}): ${warnings}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${found}")
