# A Debian package of Quillet: `cpack -G DEB` in the build directory writes
# quillet_<version>_<arch>.deb.
#
# CPack's DEB generator rather than a debian/ directory for
# dpkg-buildpackage: it stages the package with the very install rules of
# cmake/Install.cmake, so the package carries exactly what `cmake --install`
# puts in place and there is no second list of files to keep in step; the
# dependencies still come from the binary through dpkg-shlibdeps, as a
# debhelper build would compute them.  What only a Debian package needs
# (its copyright file and changelog) is added by cmake/debian/install.cmake
# while CPack stages.  The package's version is the project's, with no
# Debian revision: a native package, whose changelog is changelog.gz.
set(QUILLET_MAINTAINER "Quillet maintainers <maintainers@users.noreply.c-seed-f1c38db6.example>"
    CACHE STRING "The Debian package's maintainer, \"Name <address>\"")
set(QUILLET_HOMEPAGE "https://github.com/quillet/quillet" CACHE STRING "The project's home page")
set(QUILLET_DEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian)

# The long description is README's paragraph that says what Quillet is.
file(READ ${PROJECT_SOURCE_DIR}/README.md _quillet_readme)
string(REGEX MATCH "\nQuillet is a desktop client[^\n]*(\n[^\n]+)*" _quillet_about "${_quillet_readme}")
if(NOT _quillet_about)
  message(FATAL_ERROR "README.md lacks the paragraph beginning \"Quillet is a desktop client\"")
endif()
string(STRIP "${_quillet_about}" _quillet_about)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Quillet")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for the Zope application server")
set(CPACK_PACKAGE_DESCRIPTION "${_quillet_about}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_SCRIPTS ${QUILLET_DEB_DIR}/install.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME quillet)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLET_MAINTAINER}")
# Debian files the tools for making web sites (bluefish, for one) under web.
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLET_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and buttons (the file and font dialogs, Cancel) speak the
# user's language with Qt's catalogues, which Debian ships apart.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# The keyring loads libsecret when it is first used (src/lib/Keyring.cpp)
# rather than linking it, so dpkg-shlibdeps does not see it: named here, as
# the library's symbols file would have it for the calls made (all there
# since 0.7).  CPack adds what dpkg-shlibdeps finds after it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsecret-1-0 (>= 0.7)")
# The control files get the modes Debian policy asks for (0644).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The changelog's date: the configure time, or SOURCE_DATE_EPOCH's.
string(TIMESTAMP QUILLET_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${QUILLET_DEB_DIR}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${QUILLET_DEB_DIR}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/install.cmake.in ${QUILLET_DEB_DIR}/install.cmake @ONLY)
# Compressed as Debian wants it, with the gzip Install.cmake found.
add_custom_command(
  OUTPUT ${QUILLET_DEB_DIR}/changelog.gz
  COMMAND ${GZIP} -9nc ${QUILLET_DEB_DIR}/changelog > ${QUILLET_DEB_DIR}/changelog.gz
  DEPENDS ${QUILLET_DEB_DIR}/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(quillet_deb_files ALL DEPENDS ${QUILLET_DEB_DIR}/changelog.gz)

include(CPack)
