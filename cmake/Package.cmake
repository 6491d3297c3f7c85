# What a user installs: the program, its desktop entry (which also declares the stintbar: link
# scheme), its icon, its AppStream metadata for software centres and its manual page, as a Debian
# package made by CPack (tools/package.sh).
include(GNUInstallDirs)

set(STINTBAR_SCREENSHOT_BASE_URL "https://stintbar.cz/screenshots" CACHE STRING
  "Where the screenshots named in the AppStream metadata are published, under a folder per version")
# The date of this release in the metadata, the manual page and the changelog: the day of the
# build, or of SOURCE_DATE_EPOCH for a reproducible one.
string(TIMESTAMP STINTBAR_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/data/cz.stintbar.desktop.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/cz.stintbar.desktop.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/stintbar.1.in ${PROJECT_BINARY_DIR}/data/stintbar.1 @ONLY)

install(TARGETS stintbar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/cz.stintbar.Stintbar.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/cz.stintbar.desktop.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/data/cz.stintbar.desktop.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/cz.stintbar.desktop-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME cz.stintbar.desktop.png)
endforeach()

# Manual pages go compressed, as Debian has them.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/stintbar.1.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/data/stintbar.1 > ${PROJECT_BINARY_DIR}/data/stintbar.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/data/stintbar.1 VERBATIM)
add_custom_target(stintbar_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/data/stintbar.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/data/stintbar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants the copyright and a compressed changelog beside every package; the package is
# native (its version has no Debian revision), so the changelog is changelog.gz.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stintbar)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${changelog}
  "stintbar (${PROJECT_VERSION}) stable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- Stintbar <vyvoj@stintbar.cz>  ${changelog_date}\n")
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND gzip -9nc ${changelog} > ${changelog}.gz
  DEPENDS ${changelog} VERBATIM)
add_custom_target(stintbar_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stintbar
        RENAME changelog.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stintbar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Stintbar)
set(CPACK_PACKAGE_CONTACT "Stintbar <vyvoj@stintbar.cz>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "time tracker for Kartex requests")
set(CPACK_PACKAGE_DESCRIPTION
  "Stintbar keeps a thin always-on-top strip at the edge of the screen showing\n"
  "the unlogged time and the Kartex requests collecting it, and sends the\n"
  "collected time to the company server as worklogs split over calendar days.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://stintbar.cz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening links and pages goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS xdg-utils)
# Not needed to run, but the program is whole with it: a Secret Service for the sign-in to last
# across restarts (else a start signs in through the browser again). The type faces are compiled
# in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | libkf5wallet-bin | keepassxc")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
