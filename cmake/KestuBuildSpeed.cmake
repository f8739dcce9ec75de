# Cold-build cost, applied to every target by kestu_apply_common so that new
# folders and files are covered without listing them:
#  - unity builds: a target's C++ sources are compiled in batches of
#    KESTU_UNITY_BATCH_SIZE files, so the headers they share are parsed and
#    their inline functions compiled once per batch instead of once per file;
#  - precompiled headers: one for the test suites (GoogleTest, GoogleMock and
#    the standard headers they pull in) and one for everything else (the
#    standard headers most engine files include), each built once and reused
#    by every target of its kind.
# A file that cannot share a batch (it defines a macro or an internal name
# that another file of its target defines too, and renaming is not sensible)
# is kept out with
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Files with compile options or definitions of their own stay out of both
# batches and precompiled headers automatically.

# The standard headers most of the engine includes and that cost the most to
# parse; cheap C headers stay out (they would only widen every file's view).
set(KESTU_PCH_ENGINE_HEADERS
    <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex> <string> <vector>)
set(KESTU_PCH_TEST_HEADERS ${KESTU_PCH_ENGINE_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# The targets whose precompiled headers the others reuse, made with the same
# flags as their users. Called once from the top-level list file before the
# folders are added (the suites' one after GoogleTest is found).
function(kestu_add_pch_donors)
  if(NOT KESTU_PCH)
    return()
  endif()
  set(kinds engine)
  if(KESTU_BUILD_TESTS)
    list(APPEND kinds tests)
  endif()
  foreach(kind IN LISTS kinds)
    set(donor kestu_pch_${kind})
    set(stub ${CMAKE_BINARY_DIR}/CMakeFiles/${donor}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The precompiled header's own translation unit.\n")
    endif()
    add_library(${donor} STATIC ${stub})
    target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR} ${KESTU_GENERATED_DIR})
    target_compile_options(${donor} PRIVATE ${KESTU_WARNING_FLAGS})
    if(kind STREQUAL "tests")
      target_link_libraries(${donor} PRIVATE GTest::gmock GTest::gtest)
      target_precompile_headers(${donor} PRIVATE ${KESTU_PCH_TEST_HEADERS})
    else()
      target_precompile_headers(${donor} PRIVATE ${KESTU_PCH_ENGINE_HEADERS})
    endif()
  endforeach()
endfunction()

# kestu_build_speed(<target> [TESTS]): batches and the precompiled header of
# the target's kind (TESTS: a GoogleTest suite).
function(kestu_build_speed target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(KESTU_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${KESTU_UNITY_BATCH_SIZE})
    # GCC takes a source included by the batch for a header, and warns about a
    # class of a file whose members have file-local types: sound in a .cpp.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  if(KESTU_PCH)
    if(ARG_TESTS)
      target_precompile_headers(${target} REUSE_FROM kestu_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM kestu_pch_engine)
    endif()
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

# ccache caches a GCC compile that uses a precompiled header only when the
# preprocessed form names the header instead of expanding it.
if(KESTU_PCH AND KESTU_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()
