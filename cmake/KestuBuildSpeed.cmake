# Cold-build cost, applied to every target by kestu_apply_common so that new
# folders and files are covered without listing them:
#  - batched builds: a target's C++ sources are compiled in batches of
#    KESTU_BATCH_SIZE files, so the headers they share are parsed and
#    their inline functions compiled once per batch instead of once per file;
#  - one precompiled header for all test suites (GoogleTest, GoogleMock and
#    the standard headers they pull in), built once and reused by every
#    suite. The engine's sources get none: a header of the standard library
#    alone costs as much to load as the batches save by not parsing it;
#  - in sanitized builds the suites' own sources compile without
#    optimisation: they are straight-line checks, which -O1 makes about 40 %
#    dearer to compile for no run time worth having (the engine code they
#    call keeps -O1).
# A file that cannot share a batch (it defines a macro or an internal name
# that another file of its target defines too, and renaming is not sensible)
# is kept out with
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Files with compile options or definitions of their own stay out of the
# batches (CMake's rule) and of the precompiled header automatically.

set(KESTU_PCH_TEST_HEADERS
    <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex> <string> <vector>
    <gtest/gtest.h> <gmock/gmock.h>)

# Options of the suites' sources, which their precompiled header shares.
function(kestu_suite_options target)
  if(KESTU_SANITIZER_FLAGS)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  endif()
  # ccache caches a GCC compile that uses a precompiled header only when the
  # preprocessed form names the header instead of expanding it.
  if(KESTU_PCH AND KESTU_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
endfunction()

# The target whose precompiled header every suite reuses, made with the same
# flags as the suites. Called once from the top-level list file, after
# GoogleTest is found and before the folders are added.
function(kestu_add_pch_donors)
  if(NOT KESTU_PCH OR NOT KESTU_BUILD_TESTS)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/CMakeFiles/kestu_pch_tests.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// The precompiled header's own translation unit.\n")
  endif()
  add_library(kestu_pch_tests STATIC ${stub})
  target_include_directories(kestu_pch_tests PRIVATE ${PROJECT_SOURCE_DIR} ${KESTU_GENERATED_DIR})
  target_compile_options(kestu_pch_tests PRIVATE ${KESTU_WARNING_FLAGS})
  kestu_suite_options(kestu_pch_tests)
  target_link_libraries(kestu_pch_tests PRIVATE GTest::gmock GTest::gtest)
  target_precompile_headers(kestu_pch_tests PRIVATE ${KESTU_PCH_TEST_HEADERS})
endfunction()

# kestu_build_speed(<target> [TESTS]): batches for every target; for a
# GoogleTest suite (TESTS) also the suites' precompiled header and options.
function(kestu_build_speed target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(KESTU_BATCH_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${KESTU_BATCH_SIZE})
    # GCC takes a source included by the batch for a header, and warns about a
    # class of a file whose members have file-local types: sound in a .cpp.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  if(NOT ARG_TESTS)
    return()
  endif()
  kestu_suite_options(${target})
  if(KESTU_PCH AND TARGET kestu_pch_tests)
    target_precompile_headers(${target} REUSE_FROM kestu_pch_tests)
    # Source properties are set after the target is made, in the folder's own
    # list file: look at them once the folder is done (a deferred call's
    # arguments are expanded when it runs, hence the evaluation now).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL kestu_build_speed_finish [[${target}]])")
  endif()
endfunction()

# A file compiled with options or definitions of its own cannot use the
# shared header, which was made without them.
function(kestu_build_speed_finish target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(options OR definitions)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
