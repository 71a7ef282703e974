# cmake --install: a self-contained program directory (the executable with its skins, the
# configuration, the helpers), a launcher on the PATH, a desktop entry, an icon, a manual page.
include(GNUInstallDirs)
set(ZEPH_PROGRAM_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/zephanor)

install(PROGRAMS ${CMAKE_BINARY_DIR}/zephanor DESTINATION ${ZEPH_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/zephanor.cfg DESTINATION ${ZEPH_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/HELPERS DESTINATION ${ZEPH_PROGRAM_DIR}
        USE_SOURCE_PERMISSIONS OPTIONAL)

configure_file(${CMAKE_SOURCE_DIR}/dist/zephanor.in ${CMAKE_BINARY_DIR}/launcher/zephanor @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/zephanor DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/zephanor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEPH_GENERATED_DIR}/zephanor.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${CMAKE_SOURCE_DIR}/dist/zephanor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
