# cmake --install: a self-contained program directory (the executable with its skins, the
# configuration, the helpers), a launcher on the PATH, a desktop entry, the icons, a manual page.
# Every destination is relative, so that --prefix (and DESTDIR) put the whole installation where
# they say; the launcher finds the program directory from its own place, so the installation
# may even be moved afterwards.
include(GNUInstallDirs)
set(ZEPH_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/zephanor)

install(PROGRAMS ${CMAKE_BINARY_DIR}/zephanor DESTINATION ${ZEPH_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/zephanor.cfg DESTINATION ${ZEPH_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/HELPERS DESTINATION ${ZEPH_PROGRAM_DIR}
        USE_SOURCE_PERMISSIONS OPTIONAL)

# The program directory as the launcher reaches it: from the launcher's directory when both lie
# under the prefix, else the absolute place given.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${ZEPH_PROGRAM_DIR}")
  set(ZEPH_LAUNCHER_TO_PROGRAM "${ZEPH_PROGRAM_DIR}")
else()
  file(RELATIVE_PATH ZEPH_BIN_TO_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ZEPH_PROGRAM_DIR})
  set(ZEPH_LAUNCHER_TO_PROGRAM "$here/${ZEPH_BIN_TO_PROGRAM}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/dist/zephanor.in ${CMAKE_BINARY_DIR}/launcher/zephanor @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/zephanor DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/dist/zephanor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${ZEPH_ICON_SIZES})
  install(FILES ${ZEPH_ICON_DIR}/zephanor-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zephanor.png)
endforeach()
install(FILES ${ZEPH_ICON_DIR}/zephanor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/dist/zephanor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
