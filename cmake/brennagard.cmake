# Helpers that give every directory of the engine and the game the same shape:
# one static library per directory, one test executable per test directory.

# brennagard_library(<target> [OBJECT] [DEPS <targets...>])
# Builds every .cpp of the calling directory (but main.cpp) into a static library, or with OBJECT into
# an object library that brennagard_layer gathers with the other directories of its layer.
function(brennagard_library target)
  cmake_parse_arguments(ARG "OBJECT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # A main.cpp is a program entry, built by the directory's own executable.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    if(ARG_OBJECT)
      add_library(${target} OBJECT ${sources})
    else()
      add_library(${target} STATIC ${sources})
    endif()
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    brennagard_library_pch(${target} brennagard_library_pch)
  else()
    # A directory whose classes are still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The libraries' precompiled header: the standard headers that most of their files include, which are
# most of what the compiler reads for a file. It is compiled once (in an object library of its own, with
# the libraries' flags) and reused by every library; the game-rule libraries reuse one that begins with
# lockstep.h (brennagard_game_rules). A file's own headers are not in it: a change of one recompiles only
# the files that include it, as before.
set(BRENNAGARD_LIBRARY_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <map> <memory> <ostream> <set>
  <sstream> <string> <unordered_map> <utility> <vector>)

# brennagard_pch_ccache(<target>): the target's files compiled with a precompiled header go through
# ccache with the sloppiness it needs for them: ccache caches a file compiled with a precompiled header
# only where it may overlook what it cannot see through one (__DATE__ and __TIME__, and the #defines
# before the header: the project uses neither) and the header's being newer than the files (it is made
# in the same build). The other targets keep the strict checks.
find_program(ENV_PROGRAM env)
function(brennagard_pch_ccache target)
  if(CCACHE_PROGRAM AND ENV_PROGRAM AND "${CMAKE_CXX_COMPILER_LAUNCHER}" STREQUAL "${CCACHE_PROGRAM}")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      "${ENV_PROGRAM}" "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "${CCACHE_PROGRAM}")
  endif()
endfunction()

# brennagard_pch_donor(<target> <headers...>): an object library that compiles the headers into a
# precompiled header for the libraries to reuse, with their flags.
function(brennagard_pch_donor target)
  set(source "${PROJECT_BINARY_DIR}/pch/${target}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own file: it has nothing else.\n")
  add_library(${target} OBJECT "${source}")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_precompile_headers(${target} PRIVATE ${ARGN})
  brennagard_pch_ccache(${target})
  # Clang writes the time into a precompiled header unless told not to, which ccache would see as a
  # new header every build.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# brennagard_library_pch(<target> <donor>): the library reuses the donor's precompiled header (made on
# first use).
function(brennagard_library_pch target donor)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  if(NOT TARGET ${donor})
    if(donor STREQUAL "brennagard_game_rules_pch")
      brennagard_pch_donor(${donor} <brennagardlib/core/lockstep.h> ${BRENNAGARD_LIBRARY_PCH_HEADERS})
    else()
      brennagard_pch_donor(${donor} ${BRENNAGARD_LIBRARY_PCH_HEADERS})
    endif()
  endif()
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${donor})
  add_dependencies(${target} ${donor})
  brennagard_pch_ccache(${target})
endfunction()

# brennagard_layer(<target> MEMBERS <object libraries...> [DEPS <targets...>])
# One static library of the directories declared one layer in tools/include_edges.txt: their code names
# one another, so they link as one unit, on the libraries below them (DEPS).
function(brennagard_layer target)
  cmake_parse_arguments(ARG "" "" "MEMBERS;DEPS" ${ARGN})
  add_library(${target} STATIC)
  foreach(member IN LISTS ARG_MEMBERS)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${member}>)
  endforeach()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# brennagard_tests(<name> [DEPS <targets...>] [GAME_TESTS <files...>])
# Builds every *_test.cpp of the calling directory into one GoogleTest executable and registers its
# cases with CTest. The files under GAME_TESTS need the whole game (they run on a game state); they build
# into a second executable, <name> with "_tests" turned into "_game_tests", linked with kal_game, so that
# the first links only its own layer and what is below it.
function(brennagard_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;GAME_TESTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  if(ARG_GAME_TESTS)
    list(TRANSFORM ARG_GAME_TESTS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    foreach(file IN LISTS ARG_GAME_TESTS)
      if(NOT file IN_LIST sources)
        message(FATAL_ERROR "brennagard_tests(${name}): no test file ${file}")
      endif()
    endforeach()
    list(REMOVE_ITEM sources ${ARG_GAME_TESTS})
    string(REGEX REPLACE "_tests$" "_game_tests" game_name "${name}")
    brennagard_test_executable(${game_name} "${ARG_GAME_TESTS}" kal_game)
  endif()
  if(sources)
    brennagard_test_executable(${name} "${sources}" "${ARG_DEPS}")
  endif()
endfunction()

# brennagard_test_flags(<target>): the definitions every test file is compiled with, and its compiler
# launcher (brennagard_pch_ccache: the test files are compiled with precompiled headers).
function(brennagard_test_flags target)
  target_compile_definitions(${target} PRIVATE
    BRENNAGARD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BRENNAGARD_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # A test file is mostly the bodies of its cases, which run once: at -O2 they take about two fifths
  # longer to compile than at -O1, for no gain. The code under test is in the libraries, compiled as
  # the programs are.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  brennagard_pch_ccache(${target})
endfunction()

# The test programs' precompiled headers. Every test file begins with GoogleTest, whose headers take
# about a second to compile, and most with the same few standard headers; the tests of the world's
# directories also with the world fixture and the world's headers under it, and those of the whole game
# with the game state besides. Each set is compiled once, in an object library of its own
# (brennagard_test_pch, in tests/), and every test program reuses the one of its layer (REUSE_FROM: all
# test files are compiled with the same flags). A program of a layer between (the map's graphics) takes
# GoogleTest's: its files use few of the world's headers, and a larger header costs each file more to
# load than it saves. The headers are named in angle brackets, so that the generated header that
# includes them names no path of the checkout. ccache keeps a test file per build folder (its flags name
# the folder, BRENNAGARD_BINARY_DIR): a clean rebuild of the folder finds every file in the cache, the
# precompiled headers first, which it restores byte for byte, so that the files compiled with them hit.
# Building without the precompiled headers (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON) shows a test file
# that misses an include of its own.
set(BRENNAGARD_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <cstdint> <filesystem> <fstream> <functional> <memory> <sstream> <string>
  <vector>)
set(BRENNAGARD_WORLD_TEST_PCH_HEADERS ${BRENNAGARD_TEST_PCH_HEADERS} <tests/support/worldfixture.h>)
set(BRENNAGARD_GAME_TEST_PCH_HEADERS ${BRENNAGARD_WORLD_TEST_PCH_HEADERS} <tests/support/gameworld.h>)
# The libraries whose test programs take the world's header, and the game's.
set(BRENNAGARD_WORLD_TEST_LIBRARIES kal_world kal_interactions kal_history)
set(BRENNAGARD_GAME_TEST_LIBRARIES kal_ingame kal_frontend kal_application kal_game)

# brennagard_test_pch(<target> <libraries> <headers...>): an object library that compiles the headers
# into a precompiled header for the test programs to reuse, with their flags and the libraries' include
# folders.
function(brennagard_test_pch target libraries)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own file: it has nothing else.\n")
  add_library(${target} OBJECT "${source}")
  target_link_libraries(${target} PRIVATE ${libraries} GTest::gtest)
  brennagard_test_flags(${target})
  target_precompile_headers(${target} PRIVATE ${ARGN})
  # Clang writes the time into a precompiled header unless told not to, which ccache would see as a
  # new header every build.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# A test program's files are compiled in batches (a unity build: one compiler run for several files),
# which spares each file what the others of its batch also instantiate and emit: the checks' templates,
# the fixtures' inline functions. The files of a batch share one scope, so two files of a program must
# not give a helper of their own (in an unnamed namespace or static) the same name; the files listed in
# tests/compiled_alone.txt do, and are compiled alone. Each case still registers and runs by itself.
# -DBRENNAGARD_TEST_UNITY_BATCH=-1 compiles every test file alone (with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# it shows a file that lacks an include of its own); 0 puts all the files of a program in one batch, the
# check that no two files of a program clash whatever their batches.
set(BRENNAGARD_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled in one batch (-1: each alone)")
file(STRINGS "${PROJECT_SOURCE_DIR}/tests/compiled_alone.txt" BRENNAGARD_TESTS_COMPILED_ALONE REGEX "^[^#]")
list(TRANSFORM BRENNAGARD_TESTS_COMPILED_ALONE PREPEND "${PROJECT_SOURCE_DIR}/")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/compiled_alone.txt")

# brennagard_test_batches(<target> <sources>): the target's files in batches, but those listed alone.
function(brennagard_test_batches target sources)
  if(BRENNAGARD_TEST_UNITY_BATCH LESS 0)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRENNAGARD_TEST_UNITY_BATCH})
  # A fixture class of an unnamed namespace is no fault in a file that is part of a batch.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(source IN LISTS sources)
    if(source IN_LIST BRENNAGARD_TESTS_COMPILED_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# brennagard_test_executable(<name> <sources> <libraries>): one GoogleTest executable registered with CTest.
function(brennagard_test_executable name sources libraries)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libraries} GTest::gtest GTest::gmock GTest::gtest_main)
  brennagard_test_flags(${name})
  set(pch brennagard_test_pch)
  foreach(library IN LISTS libraries)
    if(library IN_LIST BRENNAGARD_GAME_TEST_LIBRARIES)
      set(pch brennagard_game_test_pch)
      break()
    elseif(library IN_LIST BRENNAGARD_WORLD_TEST_LIBRARIES)
      set(pch brennagard_world_test_pch)
    endif()
  endforeach()
  target_precompile_headers(${name} REUSE_FROM ${pch})
  brennagard_test_batches(${name} "${sources}")
  # Each build tree has a temporary folder of its own, so test runs of two trees never share the
  # fixed folder names the tests make there.
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/tmp")
  # The cases of a suite named "...SlowTest" are registered apart by brennagard_slow_tests.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*SlowTest.*"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "TMPDIR=${PROJECT_BINARY_DIR}/tmp")
endfunction()

# brennagard_slow_tests(<name> <timeout seconds>)
# Registers the cases of the executable's suites named "...SlowTest" with the label "slow" (`ctest -LE
# slow` leaves them out), their own time-out, and a high cost, so that a parallel run starts them first
# instead of ending with them alone.
function(brennagard_slow_tests name timeout)
  if(NOT TARGET ${name})
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "*SlowTest.*"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "TMPDIR=${PROJECT_BINARY_DIR}/tmp" LABELS slow TIMEOUT ${timeout} COST 100000)
endfunction()

# brennagard_gl_tests_under_xvfb(<target> <test name> <gtest filter> <screen>)
# The OpenGL tests of a test executable skip without a display; where xvfb-run is installed they run once
# more as their own CTest under a virtual screen ("WxHxD"), where a device that cannot be made fails them
# instead of skipping them. Under the sanitizers that run does not report leaks: making a context in
# Mesa's software driver keeps a few bytes for good, and the driver is unloaded before the leak report,
# so no suppression can name them (the devices' own resources are leak-checked by the null device's
# tests, and every other check of the sanitizers stays on).
function(brennagard_gl_tests_under_xvfb target name filter screen)
  if(NOT BRENNAGARD_WITH_OPENGL OR NOT TARGET ${target})
    return()
  endif()
  target_compile_definitions(${target} PRIVATE BRENNAGARD_WITH_OPENGL)
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  # The search for a free display starts at a number of this build folder and test, so that test runs of
  # other build folders on the same machine seldom race for the same display.
  string(MD5 display_hash "${PROJECT_BINARY_DIR}/${name}")
  string(SUBSTRING "${display_hash}" 0 4 display_hash)
  math(EXPR display_start "0x${display_hash} % 800 + 100")
  add_test(NAME ${name}
           COMMAND ${XVFB_RUN} -a -n ${display_start} -s "-screen 0 ${screen}" $<TARGET_FILE:${target}>
                   --gtest_filter=${filter})
  # Like the discovered tests, the run has a temporary folder of its own (one per such test), so that
  # the fixed folder names its tests make there are never shared with another build tree's run or with
  # the same tests run on a display of their own: two runs sharing one folder empty and rewrite each
  # other's textures mid-test.
  set(gl_tmp "${PROJECT_BINARY_DIR}/tmp/${name}")
  file(MAKE_DIRECTORY "${gl_tmp}")
  set(gl_environment "BRENNAGARD_REQUIRE_GL=1;SDL_VIDEODRIVER=x11;TMPDIR=${gl_tmp}")
  if(BRENNAGARD_SANITIZE)
    list(APPEND gl_environment
         "ASAN_OPTIONS=detect_leaks=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1")
  endif()
  # xvfb-run -a picks a free display number by looking, so two servers starting at once can race for
  # the same one and a test then finds no display: the virtual-screen tests of one run go one at a time.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${gl_environment}" RESOURCE_LOCK xvfb)
endfunction()

# The forced include of the game-rule directories: after it a call of rand, srand, time or clock does not
# compile (see brennagardlib/core/lockstep.h).
set(BRENNAGARD_LOCKSTEP_HEADER "${PROJECT_SOURCE_DIR}/brennagardlib/core/lockstep.h")

# brennagard_game_rules(<targets...>)
# The libraries whose code computes the game's rules: every file of theirs is compiled after lockstep.h,
# the first header of their precompiled header (a forced include would come before the precompiled
# header, which the compiler then could not use), or forced without one.
function(brennagard_game_rules)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
    elseif(CMAKE_DISABLE_PRECOMPILE_HEADERS)
      target_compile_options(${target} PRIVATE "SHELL:-include ${BRENNAGARD_LOCKSTEP_HEADER}")
    else()
      brennagard_library_pch(${target} brennagard_game_rules_pch)
    endif()
  endforeach()
endfunction()

# brennagard_scalable_allocator(<target>)
# The program allocates through the thread library's scalable allocator in place of the C library's: every
# malloc and new of the process goes to it once its proxy is loaded. Loading a save and the daily update
# make and free many small records; the proxy keeps freed blocks per thread and per size, where the C
# library's allocator spends its time merging free chunks. Not with the sanitizers, which bring their own
# allocator.
function(brennagard_scalable_allocator target)
  if(BRENNAGARD_SANITIZE OR BRENNAGARD_FUZZ)
    return()
  endif()
  # The thread library's targets are known in the directory that found it: found again for this one.
  find_package(TBB REQUIRED)
  if(NOT TARGET TBB::tbbmalloc_proxy)
    return()
  endif()
  # Nothing of the proxy is called by name: the linker must keep it even where it drops unused libraries.
  target_link_libraries(${target} PRIVATE "-Wl,--no-as-needed" TBB::tbbmalloc_proxy "-Wl,--as-needed")
endfunction()
