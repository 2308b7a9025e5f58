# A Debian package of the installed files: `cpack -G DEB` in a build configured for /usr.
set(CPACK_PACKAGE_NAME cantiloom)
set(CPACK_PACKAGE_VENDOR "Cantiloom")
set(CPACK_PACKAGE_CONTACT "Cantiloom developers <cantiloom@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Printable guitar songbooks with chords and chord diagrams")
set(CPACK_PACKAGE_DESCRIPTION
    "Cantiloom compiles song lyrics with inline chords into a print-ready A5 songbook PDF\nwith a picture cover, a table of contents and chord diagrams; single songs export\nas PNG or PDF. Russian and English interface.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are read off the binary by dpkg-shlibdeps; what it cannot see are the Qt
# platform plugins loaded at run time and the faces the PDF writer embeds. The Qt PDF and print
# support libraries behind the songbook preview and printing are listed as well, so that the
# package does not rest on shlibdeps alone for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, libqt6pdf6, libqt6printsupport6, fonts-open-sans, fonts-jetbrains-mono, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
