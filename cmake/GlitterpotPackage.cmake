# The Debian package: `cpack -G DEB` in a build folder packs what cmake --install puts under /usr
# into glitterpot_<version>_<arch>.deb there. Its library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glitterpot)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${GP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decorate pictures by pouring glitter on their glue")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program is stripped in the package; the build tree keeps its line tables for perf.
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GP_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and libepoxy open libGL at run time, so dpkg-shlibdeps cannot see it; Mesa's drivers draw
# where the graphics card has none of its own.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# The long description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Glitterpot is a casual game about decorating pictures with glitter. For
each of a picture's three layers a brush paints wet glue, a glitter pot
slides in, and you press and drag to pour: tens of thousands of simulated
grains fall, settle and stick where the glue is. Hands lift the paper and
you tap to shake the loose glitter off.

36 pictures loop as levels; progress and the sound and vibration switches
are saved. It is played with a mouse or by touch.")

include(CPack)
