# The Debian package: cmake --build build --target package (or cpack in the build folder).
# Everything that `cmake --install` installs goes into it, under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fornaval)
set(CPACK_PACKAGE_VENDOR "The Fornaval developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching game about stock management")
set(CPACK_PACKAGE_DESCRIPTION
  "Fornaval simulates a small distribution chain one day at a time: a
factory feeds a warehouse, the warehouse feeds three shops, and customers
buy at random. Each day the player orders pieces for the warehouse and the
shops and watches what ordering, holding stock and lost sales cost. The
interface is in Italian, amounts are in euro.

The package holds the windowed program, Fornaval, and fornaval-sim, which
plays sessions with no window from scripts, plays games by the planning
policy and compares parameter settings over many games.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(FORNAVAL_MAINTAINER "The Fornaval developers <fornaval@example.org>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FORNAVAL_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries' packages come from dpkg-shlibdeps (dpkg-dev); the plug-ins the windows
# load (the X11 platform, the SVG icon engine) ship inside those same packages. The
# windows look as designed with Wine's Tahoma and fall back to another font without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and boxes speak Italian with Qt's translations, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "\\\\.swp$")

include(CPack)
