# The executable: the host's main(), the headless runner and one window front end chosen here.
set(ZEPH_HOST_SOURCES
  platform/main.cpp
  platform/options.cpp
  platform/headless.cpp
)
if(ZEPHANOR_WINDOW)
  list(APPEND ZEPH_HOST_SOURCES platform/window_sdl.cpp platform/window_stats.cpp)
else()
  list(APPEND ZEPH_HOST_SOURCES platform/window_none.cpp)
endif()

add_executable(zephanor_image ${ZEPH_HOST_SOURCES})
target_compile_options(zephanor_image PRIVATE ${ZEPH_WARNINGS})
target_link_libraries(zephanor_image PRIVATE zeph_core zeph_platform)
if(ZEPHANOR_WINDOW)
  target_link_libraries(zephanor_image PRIVATE PkgConfig::SDL2)
endif()

# The program finds its skins at the end of its own file: append main, then dialog skin.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/zephanor
  COMMAND sh -c "cat \"$1\" \"$2\" \"$3\" > \"$4.new\" && chmod 755 \"$4.new\" && mv -f \"$4.new\" \"$4\""
          append $<TARGET_FILE:zephanor_image> ${ZEPH_MAIN_PCX} ${ZEPH_DIALOG_PCX}
          ${CMAKE_BINARY_DIR}/zephanor
  DEPENDS zephanor_image ${ZEPH_MAIN_PCX} ${ZEPH_DIALOG_PCX}
  COMMENT "Appending the skins to zephanor"
  VERBATIM)
add_custom_target(zephanor_program ALL DEPENDS ${CMAKE_BINARY_DIR}/zephanor)
