# What `cmake --install` puts under the prefix, and the .deb cpack makes of it:
#   bin/binday                      the game
#   share/binday/                   its assets (found from bin/ at run time)
#   share/applications/             the desktop entry
#   share/icons/hicolor/            the icon at 64, 128, 256 px and scalable
#   share/metainfo/                 the AppStream description
include(GNUInstallDirs)

set(BINDAY_APP_ID "org.binday.BinDay")
set(BINDAY_PROJECT_URL "https://example.org/binday" CACHE STRING "Where the project is published (the metainfo's homepage)")
set(BINDAY_SCREENSHOT_URL "${BINDAY_PROJECT_URL}/docs/screenshots" CACHE STRING
    "Where the README's screenshots are served from (the metainfo's screenshots)")

install(TARGETS binday RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/binday)

set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${BINDAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${data}/${BINDAY_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${BINDAY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${BINDAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 64 128 256)
  install(FILES ${data}/icons/binday-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${BINDAY_APP_ID}.png)
endforeach()
install(FILES ${data}/icons/binday.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${BINDAY_APP_ID}.svg)

# cpack -G DEB: the libraries the executable links come from dpkg-shlibdeps;
# what it opens at run time (the GL driver through libepoxy, the CJK font) is named here.
set(CPACK_PACKAGE_NAME binday)
set(CPACK_PACKAGE_VENDOR "The Bin Day project")
set(CPACK_PACKAGE_CONTACT "The Bin Day project <binday@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drive the garbage truck and empty every bin in time")
set(CPACK_PACKAGE_INSTALL_DIRECTORY binday)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BINDAY_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1, libgl1-mesa-dri")
include(CPack)
