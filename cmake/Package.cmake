# The Debian package: cpack -G DEB in a build folder gives marrowick_<version>_<arch>.deb. Its
# library dependencies come from dpkg-shlibdeps; the faces the window is laid out with are
# declared by hand, as no library asks for them.
set(CPACK_PACKAGE_NAME marrowick)
set(CPACK_PACKAGE_VENDOR "The Marrowick developers")
set(CPACK_PACKAGE_CONTACT "The Marrowick developers <marrowick@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PLL loop filter calculator")
set(CPACK_PACKAGE_DESCRIPTION
    "Designs the passive second- or third-order loop filter of a charge-pump PLL\nfrequency synthesizer from its lock time or bandwidth, plots the loop's\nresponses and prints the window; marrowick-design does the same from the\ncommand line.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-comic-neue, fonts-dancingscript")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://marrowick.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
