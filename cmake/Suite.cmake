# suite_plugin(NAME SOURCES...): a plug-in the host loads by name. Only the
# entry points marked for export are visible, so that several plug-ins can
# carry classes and entry points of the same name side by side.
function(suite_plugin name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE host)
endfunction()

# suite_tests(NAME SOURCES... [LIBS libs...]): one GoogleTest program whose
# tests ctest discovers, each run with a home folder of its own
# (suite_test_main), so that the tests write nothing in the user's.
function(suite_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE host host_testing GTest::gtest suite_test_main ${ARG_LIBS})
  # Where the build puts plug-ins and programs, for tests that start them.
  target_compile_definitions(${name} PRIVATE
    SUITE_TEST_PLUGIN_DIR="${SUITE_PLUGIN_DIR}" SUITE_TEST_BIN_DIR="${SUITE_BIN_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
