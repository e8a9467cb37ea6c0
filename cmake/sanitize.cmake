# With -DBRENNAGARD_SANITIZE=ON, a plain `ctest` in the build directory runs every test (and the test
# discovery, which runs the test programs too) with the sanitizers set up: leaks are reported, the
# suppressions of tools/lsan.supp apply, and undefined behaviour stops the program with a stack.
# Options already in the environment are kept, so that a run can ask for others.
set(BRENNAGARD_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")

set(script "${PROJECT_BINARY_DIR}/sanitizer_environment.cmake")
set(lines "# Written by cmake/sanitize.cmake: the sanitizer options of every test run.\n")
foreach(entry ${BRENNAGARD_SANITIZER_ENVIRONMENT})
  string(REGEX MATCH "^[A-Z_]+" variable "${entry}")
  string(LENGTH "${variable}=" prefix)
  string(SUBSTRING "${entry}" ${prefix} -1 value)
  string(APPEND lines "if(NOT DEFINED ENV{${variable}})\n  set(ENV{${variable}} \"${value}\")\nendif()\n")
endforeach()
file(WRITE "${script}" "${lines}")
# Included by ctest before the tests of this directory and its subdirectories are listed and run.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
