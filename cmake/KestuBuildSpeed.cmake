# Cold-build cost, applied to every target by kestu_apply_common so that new
# folders and files are covered without listing them:
#  - batched builds: a target's C++ sources are compiled in batches of
#    KESTU_BATCH_SIZE files, KESTU_SUITE_BATCH_SIZE for a test suite
#    (batches/<target>/batch_<n>.cpp in the target's build folder, each
#    including its members), so the headers they share are parsed and their
#    inline functions compiled once per batch instead of once per file.
#    Engine batches of 16 files compile about a sixth cheaper than batches
#    of 8; few suites have more than 16 files, so larger suite batches gain
#    nothing;
#  - one precompiled header for all test suites (GoogleTest, GoogleMock and
#    the standard headers they pull in), built once and reused by every
#    suite. The engine's sources get none: a header of the standard library
#    alone costs as much to load as the batches save by not parsing it;
#  - in sanitized builds the suites' own sources compile without
#    optimisation, like the engine code they call (cmake/KestuToolchain.cmake):
#    they are straight-line checks, which -Og makes about 40 % dearer to
#    compile for no run time worth having; nor with line tables (about an
#    eighth of their compile time): a failed check names its file and line
#    itself, and a sanitizer stack still names the suite's functions and the
#    engine's lines;
#  - with KESTU_FUZZ only the fuzz targets and what they link get coverage
#    instrumentation (cmake/KestuFuzzCoverage.cmake).
# A file that cannot share a batch (it defines a macro or an internal name
# that another file of its target defines too, and renaming is not sensible)
# is kept out with
#   set_source_files_properties(File.cpp PROPERTIES KESTU_NO_BATCH ON)
# Files with compile options or definitions of their own stay out of the
# batches and of the precompiled header automatically.

set(KESTU_PCH_TEST_HEADERS
    <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex> <string> <vector>
    <gtest/gtest.h> <gmock/gmock.h>)

# Under UndefinedBehaviorSanitizer the suites' own functions (test bodies,
# fixtures, GoogleTest's and GoogleMock's templates) carry no checks: they
# are the checks, and their operand tests were about a twentieth of the suites'
# compile time. The engine's functions keep theirs, also those inline in
# its headers that a suite compiles, and AddressSanitizer still covers the
# suites' own memory (their buffers keep their guard zones).
function(kestu_suite_sanitizer_ignorelist out_var)
  set(list ${CMAKE_BINARY_DIR}/suite-ubsan-ignorelist.txt)
  find_path(KESTU_GTEST_INCLUDE_DIR gtest/gtest.h)
  find_path(KESTU_GMOCK_INCLUDE_DIR gmock/gmock.h)
  file(CONFIGURE OUTPUT ${list} CONTENT "[undefined]
src:${PROJECT_SOURCE_DIR}/Tests/*
src:${KESTU_GTEST_INCLUDE_DIR}/gtest/*
src:${KESTU_GMOCK_INCLUDE_DIR}/gmock/*
")
  set(${out_var} ${list} PARENT_SCOPE)
endfunction()

# Options of the suites' sources, which their precompiled header shares.
function(kestu_suite_options target)
  if(KESTU_SANITIZER_FLAGS)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
    if(NOT KESTU_FULL_DEBUG_INFO)
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-g0>)
    endif()
  endif()
  if((KESTU_SANITIZE OR KESTU_FUZZ) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    kestu_suite_sanitizer_ignorelist(ignorelist)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fsanitize-ignorelist=${ignorelist}>)
  endif()
  # ccache caches a GCC compile that uses a precompiled header only when the
  # preprocessed form names the header instead of expanding it.
  # Clang's needs the header's build time left out of it.
  if(KESTU_PCH AND KESTU_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  elseif(KESTU_PCH AND KESTU_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Xclang -fno-pch-timestamp>)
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
  # The suites are programs (position-independent executables, the
  # compiler's default); a library would make the header position-independent
  # code, which the suites could not use, when KESTU_CHECK_LINKS turns that on.
  set_target_properties(kestu_pch_tests PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_include_directories(kestu_pch_tests PRIVATE ${PROJECT_SOURCE_DIR} ${KESTU_GENERATED_DIR})
  target_compile_options(kestu_pch_tests PRIVATE ${KESTU_WARNING_FLAGS})
  kestu_suite_options(kestu_pch_tests)
  target_link_libraries(kestu_pch_tests PRIVATE GTest::gmock GTest::gtest)
  target_precompile_headers(kestu_pch_tests PRIVATE ${KESTU_PCH_TEST_HEADERS})
endfunction()

# kestu_optimise_sanitized_sources(<source>...): sources that the sanitized
# builds compile with -O2 while the rest of the engine is -O0: small files
# of code that every suite or player process runs hot (the allocator's
# bookkeeping, the batching vertex transform), where a fraction of a second
# of compiling saves seconds of each process. Called from the folder that
# owns the sources; such a file leaves its target's batches, as any file
# with options does. Large files do not repay it: the scripting metadata's
# loader compiled -O2 cost about 20 CPU-seconds more per sanitized build
# for a tenth of a second of each start of the runtime.
function(kestu_optimise_sanitized_sources)
  if(KESTU_SANITIZER_FLAGS)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Debug>:-O2>)
  endif()
endfunction()

# kestu_build_speed(<target> [TESTS]): batches for every target; for a
# GoogleTest suite (TESTS) also the suites' precompiled header and options.
function(kestu_build_speed target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  # The programs of the sanitized builds (suites, players, content builders,
  # fuzz targets) carry no build ID (a hash of the whole file, which nothing
  # reads back for a test program), and mold links each on one thread: the
  # build runs a link per core already, and mold's threads cost about a
  # third more CPU time for the same file. Under AddressSanitizer they link
  # at a fixed address too: a position-independent program carries a
  # dynamic relocation for every address in its data (about a fifth of a
  # suite's file), which its link writes and each of its runs applies. The
  # engine's objects stay position-independent for the link check; a
  # released program keeps the compiler's defaults.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND KESTU_SANITIZER_FLAGS)
    target_link_options(${target} PRIVATE -Wl,--build-id=none)
    if(KESTU_MOLD)
      target_link_options(${target} PRIVATE -Wl,--no-threads)
    endif()
    if(KESTU_SANITIZE OR KESTU_FUZZ)
      target_link_options(${target} PRIVATE -no-pie)
    endif()
  endif()
  if(KESTU_BATCH_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a source included by a batch for a header, and warns about a
    # class of a file whose members have file-local types: sound in a .cpp.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  set(uses_pch OFF)
  set(suite OFF)
  if(ARG_TESTS)
    set(suite ON)
    kestu_suite_options(${target})
    if(KESTU_PCH AND TARGET kestu_pch_tests)
      target_precompile_headers(${target} REUSE_FROM kestu_pch_tests)
      set(uses_pch ON)
    endif()
  endif()
  # Sources and their properties are added and set after the target is made,
  # in the folder's own list file: sort them once the folder is done (a
  # deferred call's arguments are expanded when it runs, hence the
  # evaluation now).
  cmake_language(EVAL CODE "cmake_language(DEFER CALL kestu_build_speed_finish [[${target}]] ${suite} ${uses_pch})")
endfunction()

# A file compiled with options, definitions or include folders of its own
# cannot share a batch, nor the suites' precompiled header, which were made
# without them; nor can a file the build generates (it may not exist yet at
# configure time) or one marked KESTU_NO_BATCH.
function(kestu_build_speed_finish target suite uses_pch)
  get_target_property(sources ${target} SOURCES)
  set(kept)
  set(members)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      list(APPEND kept ${source})
      continue()
    endif()
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    get_source_file_property(includes ${source} INCLUDE_DIRECTORIES)
    set(own_flags OFF)
    if(options OR definitions OR includes)
      set(own_flags ON)
      if(uses_pch)
        set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
    get_source_file_property(no_batch ${source} KESTU_NO_BATCH)
    get_source_file_property(generated ${source} GENERATED)
    get_source_file_property(header_only ${source} HEADER_FILE_ONLY)
    if(KESTU_BATCH_BUILD AND source MATCHES "\\.(cpp|cc|cxx)$" AND NOT own_flags AND NOT no_batch
       AND NOT generated AND NOT header_only)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND members ${path})
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()
  if(suite)
    set(size ${KESTU_SUITE_BATCH_SIZE})
  else()
    set(size ${KESTU_BATCH_SIZE})
  endif()
  kestu_write_batches(${target} ${size} batches ${members})
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()

# Writes the batch files of a target, batch_<n>.cpp, each including up to
# <size> of the given sources, and returns their paths in out_var.
# A file is rewritten only when its list changes, so a reconfigure rebuilds
# nothing that did not move. Sources are named from the checkout's root (on
# every target's include path), which keeps a batch the same text in every
# checkout and its cached result reusable by ccache.
function(kestu_write_batches target size out_var)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/batches/${target})
  set(batches)
  list(LENGTH ARGN count)
  set(first 0)
  while(first LESS count)
    list(SUBLIST ARGN ${first} ${size} members)
    list(LENGTH batches index)
    set(text "// Batch ${index} of ${target}, written by cmake/KestuBuildSpeed.cmake.\n")
    foreach(path IN LISTS members)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE under_root)
      if(under_root)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
      endif()
      string(APPEND text "#include \"${path}\"\n")
    endforeach()
    set(batch ${folder}/batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
    list(APPEND batches ${batch})
    math(EXPR first "${first} + ${size}")
  endwhile()
  # Batches of an earlier configuration with more files.
  file(GLOB stale ${folder}/batch_*.cpp)
  list(REMOVE_ITEM stale ${batches})
  if(stale)
    file(REMOVE ${stale})
  endif()
  set(${out_var} ${batches} PARENT_SCOPE)
endfunction()
