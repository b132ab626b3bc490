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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MARROWICK_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# What Debian asks of a package beside its programs: the copyright and the changelog (compressed
# as the manual pages are, gzip -9n). They are the package's alone: a component `cmake --install`
# leaves out, which the package installs after everything else. lintian finds nothing to override.
find_program(MARROWICK_GZIP gzip REQUIRED)
set(debian_source ${PROJECT_SOURCE_DIR}/data/debian)
set(debian_build ${PROJECT_BINARY_DIR}/debian)
add_custom_command(OUTPUT ${debian_build}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${debian_source}/changelog ${debian_build}/changelog
  COMMAND ${MARROWICK_GZIP} -9nf ${debian_build}/changelog
  DEPENDS ${debian_source}/changelog)
add_custom_target(marrowick_debian_changelog ALL DEPENDS ${debian_build}/changelog.gz)
include(GNUInstallDirs)
install(FILES ${debian_source}/copyright ${debian_build}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}
        COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/" "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
include(CPack)
