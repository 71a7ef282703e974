# The fuzz targets: NAME in the list has its body NAME_fuzz.cpp, its corpus in corpus/NAME and
# its kept failures in regressions/NAME. The bodies also build into the unit tests, which replay
# both folders with g++.
set(ZEPH_FUZZ_TARGETS
  config_reader:ConfigReader
  pcx_decoder:PcxDecoder
  dos_names:DosNames
  dos_path:DosPath
  command_line:CommandLine
  line_edit:LineEdit
  mask:Mask
  viewer:Viewer
  name_editor:NameEditor
  run_line:RunLine
)
set(ZEPH_FUZZ_BODY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp)
foreach(entry ${ZEPH_FUZZ_TARGETS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(APPEND ZEPH_FUZZ_BODY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
endforeach()
set(ZEPH_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
