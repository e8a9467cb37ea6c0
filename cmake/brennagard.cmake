# Helpers that give every directory of the engine and the game the same shape:
# one static library per directory, one test executable per test directory.

# brennagard_library(<target> [DEPS <targets...>])
# Builds every .cpp of the calling directory (but main.cpp) into a static library.
function(brennagard_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # A main.cpp is a program entry, built by the directory's own executable.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    # A directory whose classes are still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# brennagard_tests(<name> [DEPS <targets...>])
# Builds every *_test.cpp of the calling directory into one GoogleTest
# executable and registers its cases with CTest.
function(brennagard_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    BRENNAGARD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BRENNAGARD_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Each build tree has a temporary folder of its own, so test runs of two trees never share the
  # fixed folder names the tests make there.
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/tmp")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "TMPDIR=${PROJECT_BINARY_DIR}/tmp")
endfunction()
