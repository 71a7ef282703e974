# The front ends that run the program: the host options, the headless runner and one window front
# end chosen here (app/ links them into the executable with its main()).
set(ZEPH_FRONTEND_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
)
if(ZEPHANOR_WINDOW)
  list(APPEND ZEPH_FRONTEND_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_sdl.cpp ${CMAKE_CURRENT_LIST_DIR}/window_stats.cpp
       ${CMAKE_CURRENT_LIST_DIR}/window_x11.cpp)
else()
  list(APPEND ZEPH_FRONTEND_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_none.cpp)
endif()

add_library(zeph_frontends STATIC ${ZEPH_FRONTEND_SOURCES})
target_compile_options(zeph_frontends PRIVATE ${ZEPH_WARNINGS})
target_link_libraries(zeph_frontends PUBLIC zeph_platform)
if(ZEPHANOR_WINDOW)
  target_link_libraries(zeph_frontends PRIVATE PkgConfig::SDL2 PkgConfig::X11)
endif()
