# One static library per source folder: every .cpp of the folder, headers
# included from the repository root ("foundation/strings.h").
function(quenta_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()  # a folder whose first unit is still being written
  endif()
  add_library(quenta_${name} STATIC ${sources})
  target_include_directories(quenta_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(quenta_${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  # The libraries below the windows, for programs that take them all (benchmarks).
  if(NOT name MATCHES "^(view_wx|platform_wx|apps_)")
    set_property(GLOBAL APPEND PROPERTY QUENTA_HEADLESS_LIBRARIES quenta_${name})
  endif()
endfunction()

# The private home that every test program (the tests' main and the fuzz
# replays) makes before anything else runs.
function(quenta_test_home_library)
  if(NOT TARGET quenta_test_home)
    add_library(quenta_test_home STATIC "${PROJECT_SOURCE_DIR}/tests/support/private_home.cpp")
    target_include_directories(quenta_test_home PUBLIC "${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# One test program per test folder. Its main (tests/support/test_main.cpp)
# gives every run a fresh private home, XDG folders and TMPDIR, so that
# settings, caches and temporary files never touch the developer's own, however
# the program is started; ctest adds a private home of its own around it.
function(quenta_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  # The fixtures' folder goes into a source of its own: on the compiler's
  # command line it would differ between clones and keep every object of the
  # program from the compiler cache.
  set(data_source "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_data.cpp")
  file(CONFIGURE OUTPUT "${data_source}" CONTENT
    "namespace quenta_test {\nextern const char* const test_data_folder = \"${CMAKE_CURRENT_SOURCE_DIR}/data\";\n}\n")
  if(NOT TARGET quenta_test_main)
    quenta_test_home_library()
    add_library(quenta_test_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp")
    target_link_libraries(quenta_test_main PUBLIC quenta_test_home GTest::gtest GTest::gmock)
  endif()
  add_executable(test_${name} ${sources} "${data_source}")
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} quenta_test_main)
  # Tests spend their time in the code they test: their many assertions are
  # compiled with light optimisation (-Og, about half the time of -O1), and
  # the test framework's header once for all of them (each program's own
  # copy took 100 MB of disk and a compile).
  target_compile_options(test_${name} PRIVATE -Og)
  get_property(pch_owner GLOBAL PROPERTY QUENTA_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(test_${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h>)
    set_property(GLOBAL PROPERTY QUENTA_TEST_PCH_OWNER test_${name})
  endif()
  add_test(NAME ${name} COMMAND test_${name})
  quenta_private_home(${name})
endfunction()

# Runs test <name> with HOME, the XDG folders and TMPDIR in a folder of its
# own under the build tree, made by a set-up test before it runs.
function(quenta_private_home name)
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  # A test that hangs fails in minutes instead of holding CI until its end.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    FIXTURES_REQUIRED test_home
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_CACHE_HOME=${home}/.cache;XDG_DATA_HOME=${home}/.local/share;XDG_RUNTIME_DIR=${home}/run;TMPDIR=${home}/tmp;TMP=;TEMP=;LC_ALL=C.UTF-8;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/font_lsan.supp:print_suppressions=0")
  add_test(NAME ${name}_home COMMAND ${CMAKE_COMMAND} -E
    make_directory "${home}/.config" "${home}/.cache" "${home}/run" "${home}/tmp")
  set_tests_properties(${name}_home PROPERTIES FIXTURES_SETUP test_home)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/version_table.cmake")

# A test program of window code runs on a display of its own: add_test puts a
# target's emulator in front of its program, which makes xvfb-run the
# launcher. What the desktop libraries keep for the life of the process is no
# leak of ours.
function(quenta_display_tests name)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  set_property(TARGET test_${name} PROPERTY CROSSCOMPILING_EMULATOR "${XVFB_RUN};-a")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/wx_lsan.supp:print_suppressions=0")
endfunction()

# A libFuzzer target over one reader, declared in fuzz/CMakeLists.txt. Its
# seed corpus is the reader's test fixtures (files or folders).
function(quenta_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPENDS;CORPUS" ${ARGN})
  add_executable(fuzz_${name} "${ARG_SOURCE}")
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPENDS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  if(QUENTA_FUZZ)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(fuzz_${name} PRIVATE quenta_fuzz_replay)
    if(QUENTA_TESTS)
      add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${ARG_CORPUS})
      quenta_private_home(fuzz_replay_${name})
    endif()
  endif()
endfunction()
