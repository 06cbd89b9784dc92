# The Debian package: `cpack -G DEB` in the release build makes ink-parlour_VERSION_ARCH.deb from what
# `cmake --install` puts under /usr. Its dependencies are what dpkg-shlibdeps finds for the program and the
# game library, plus the GL driver, which is loaded at run time and so named here.
set(CPACK_PACKAGE_NAME "ink-parlour")
set(CPACK_PACKAGE_VENDOR "Pelquin Vandor")
set(CPACK_PACKAGE_CONTACT "Pelquin Vandor <inkparlour@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game about running a tattoo parlour")
set(CPACK_PACKAGE_DESCRIPTION "Customers walk into the studio and ask for a tattoo on a body part, in a
category and in colours. Pick a design from a page-turning book, place it as
a sticker, peel it, trace it with the tattoo machine and fill it with colours
by tapping.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://inkparlour.example.com/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
# CPack's own dependency scan runs `file` on each of the thousands of asset files (over a minute); the
# two binaries are known, so they are handed to dpkg-shlibdeps directly when the package is made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(INK_DEB_BINARIES_FILE ${CMAKE_BINARY_DIR}/DebBinaries.cmake)
file(GENERATE OUTPUT ${INK_DEB_BINARIES_FILE} CONTENT
  "set(INK_DEB_BINARIES \"$<TARGET_FILE:ink-parlour>;$<$<TARGET_EXISTS:inkparlour>:$<TARGET_FILE:inkparlour>>\")\n")
set(CPACK_INK_DEB_BINARIES_FILE ${INK_DEB_BINARIES_FILE})
set(CPACK_INK_DEB_WORK_DIR ${CMAKE_BINARY_DIR}/deb-shlibdeps)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/DebDepends.cmake)
include(CPack)
