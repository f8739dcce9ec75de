# Target helpers. A folder with a CMakeLists.txt is one target: it owns every
# source below it except those of sub-folders that have a CMakeLists.txt of
# their own. Include paths start at the repository root
# (#include "Runtime/Core/Logging/LogAssert.h").

set(KESTU_GENERATED_DIR ${CMAKE_BINARY_DIR}/artifacts/generated)

# Adds every folder below the given roots that has a CMakeLists.txt.
function(kestu_add_folders)
  foreach(root IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${root})
      continue()
    endif()
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS
         RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file IN LISTS lists)
      get_filename_component(folder ${list_file} DIRECTORY)
      add_subdirectory(${folder})
    endforeach()
  endforeach()
endfunction()

# Sources of the current folder, without those of nested targets.
function(kestu_collect_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(nested_dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# Engine libraries are linked whole: their static initialisers register
# classes, callbacks and player-loop slots, and nothing else references them
# (a shared object is always loaded whole). Every kestu_* dependency must go
# through this, so the linker sees one feature per library.
# kestu_wrap_deps(<out_var> [PROGRAM] <deps>...): PROGRAM for a program's
# own links, which in the shared-library build name the libraries' static
# forms: the suites start the player hundreds of times, and its frames run
# about a sixth slower through shared objects (calls between libraries,
# thread-local data, each library its own unoptimised copy of the inline
# maths).
function(kestu_wrap_deps out_var)
  cmake_parse_arguments(ARG "PROGRAM" "" "" ${ARGN})
  set(wrapped)
  foreach(dep IN LISTS ARG_UNPARSED_ARGUMENTS)
    set(linked ${dep})
    if(ARG_PROGRAM AND KESTU_SHARED_LIBRARIES)
      set(linked ${dep}_static)
      set(kind STATIC)
    else()
      kestu_library_kind(kind ${dep})
    endif()
    if(dep MATCHES "^kestu_" AND kind STREQUAL "STATIC")
      list(APPEND wrapped "$<LINK_LIBRARY:WHOLE_ARCHIVE,${linked}>")
    else()
      list(APPEND wrapped "${dep}")
    endif()
  endforeach()
  set(${out_var} ${wrapped} PARENT_SCOPE)
endfunction()

# Every target goes through this; extra arguments go to kestu_build_speed
# (TESTS for a GoogleTest suite).
function(kestu_apply_common target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${KESTU_GENERATED_DIR})
  target_compile_options(${target} PRIVATE ${KESTU_WARNING_FLAGS})
  kestu_build_speed(${target} ${ARGN})
endfunction()

# A shared object per engine library in builds that ask for it (the
# sanitized test build: some two hundred suites would otherwise each copy
# the whole engine into a program of their own; programs link static forms,
# kestu_wrap_deps PROGRAM). The operator new and delete stay static, linked
# only into the programs that name them, and so do the suites' support
# libraries, which carry GoogleTest's state.
function(kestu_library_kind out_var name)
  if(KESTU_SHARED_LIBRARIES AND NOT name MATCHES "^kestu_tests_" AND NOT name STREQUAL "kestu_core_newdelete")
    set(${out_var} SHARED PARENT_SCOPE)
  else()
    set(${out_var} STATIC PARENT_SCOPE)
  endif()
endfunction()

# kestu_library(<name> [DEPS public...] [PRIVATE_DEPS ...] [EXCLUDE regex...])
# Every dependency must lie in the library's layer or below (cmake/Layers.cmake).
function(kestu_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  kestu_check_layers(${name} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  kestu_collect_sources(sources)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  kestu_record_library_sources(${name} ${sources})
  kestu_library_kind(kind ${name})
  add_library(${name} ${kind} ${sources})
  if(kind STREQUAL "SHARED")
    # A library's calls into itself bind when it is linked: otherwise the
    # loader looks each up through the whole chain of a program's engine
    # libraries, a third of a sanitized program's start.
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
  # Deferred arguments are read when the call runs: bake the name in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL kestu_finish_library_links ${name})")
  kestu_apply_common(${name})
  kestu_wrap_deps(deps ${ARG_DEPS})
  kestu_wrap_deps(private_deps ${ARG_PRIVATE_DEPS})
  target_link_libraries(${name} PUBLIC ${deps} PRIVATE ${private_deps})
endfunction()

# kestu_executable(<name> [SOURCES files...] [DEPS ...]): the folder's
# sources, or only the listed ones (a folder that is also a library).
function(kestu_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    kestu_collect_sources(sources)
  endif()
  add_executable(${name} ${sources})
  kestu_apply_common(${name})
  kestu_wrap_deps(deps PROGRAM ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps})
endfunction()

# The static form of a library for the programs of the shared-library build
# (kestu_wrap_deps PROGRAM): its own objects in an archive, linked to the
# static forms of its engine libraries and to its other links as they are,
# with the library's own usage requirements.
function(kestu_add_static_form library links)
  add_library(${library}_static STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${library}>)
  set_target_properties(${library}_static PROPERTIES LINKER_LANGUAGE CXX KESTU_STATIC_FORM_OF ${library}
    INTERFACE_INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>"
    INTERFACE_COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>"
    INTERFACE_COMPILE_OPTIONS "$<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>")
  kestu_wrap_deps(static_links PROGRAM ${links})
  target_link_libraries(${library}_static PUBLIC ${static_links})
  # What the library hands only to its users (the GL libraries of the GLES
  # device); engine libraries among them come through its links above.
  get_target_property(interface_links ${library} INTERFACE_LINK_LIBRARIES)
  if(NOT interface_links)
    set(interface_links)
  endif()
  foreach(item IN LISTS interface_links)
    if(NOT item MATCHES "kestu_" AND NOT item IN_LIST links)
      target_link_libraries(${library}_static INTERFACE "${item}")
    endif()
  endforeach()
endfunction()

# kestu_test(<name> [DEPS ...] [LABELS ...] [LAUNCHER ...] [COST seconds]
#            [SPLIT [SHARED_SETUP <fixture>...] [CASE_COSTS <case or fixture> <seconds>...]]):
# one GoogleTest binary of the folder's sources, registered with CTest. Its cases must pass in one process.
# COST: about how long the suite runs in the test build; a fresh build folder has no
# timings of an earlier run, and CTest starts the suites with the highest cost first, so
# that no long suite starts last and runs on alone.
# SPLIT: a suite whose cases start processes of their own (players, content builders) runs
# them seconds at a time, so one entry would run on alone long after the rest: each case
# is its own CTest entry instead (kestu_tests_x/Fixture.Case, the one binary run with a
# filter), and the cases of a SHARED_SETUP fixture, which build their data once per
# process, one entry together (kestu_tests_x/Fixture). COST is then the suite's whole
# time, shared out evenly among the entries CASE_COSTS does not price.
function(kestu_test name)
  if(NOT KESTU_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SPLIT" "COST" "DEPS;LABELS;LAUNCHER;SHARED_SETUP;CASE_COSTS" ${ARGN})
  kestu_collect_sources(sources)
  add_executable(${name} ${sources})
  # The leak checker's defaults: one object, compiled once, in every suite.
  if(KESTU_SANITIZER_FLAGS)
    target_link_libraries(${name} PRIVATE kestu_leak_check_defaults)
  endif()
  kestu_apply_common(${name} TESTS)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # LAUNCHER: the command the suite runs under (xvfb-run for the window
  # suites); CTest puts it before the binary, also for the case discovery.
  if(ARG_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_LAUNCHER}")
  endif()
  kestu_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} GTest::gmock GTest::gtest GTest::gtest_main)
  if(KESTU_CTEST_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         PROPERTIES LABELS "${ARG_LABELS}")
  elseif(ARG_SPLIT)
    kestu_add_split_tests(${name} "${sources}" "${ARG_LAUNCHER}" "${ARG_LABELS}" "${ARG_COST}" "${ARG_SHARED_SETUP}" "${ARG_CASE_COSTS}")
  else()
    # One CTest entry per suite binary: a process per case costs more than the
    # cases themselves under the sanitizers.
    add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}> WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    if(ARG_COST)
      set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
  endif()
  # `make tsan` builds only the suites labelled threads.
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET kestu_threads_tests)
      add_custom_target(kestu_threads_tests)
    endif()
    add_dependencies(kestu_threads_tests ${name})
  endif()
endfunction()

# The CTest entries of a SPLIT suite (kestu_test). The cases are read from
# the sources' TEST and TEST_F lines at configure time (an edit of a source
# configures again, so the list follows renames); a last entry,
# <name>/others, runs every case no other entry names, so a case written in
# another form (TEST_P, a macro of the suite's own) still runs.
function(kestu_add_split_tests name sources launcher labels cost shared_setup case_costs)
  set(entries)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*TEST(_F)?\\(")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*TEST(_F)?\\([ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*,[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\)")
        continue()
      endif()
      set(fixture ${CMAKE_MATCH_2})
      set(case ${CMAKE_MATCH_3})
      # GoogleTest skips disabled cases whatever the filter says.
      if(fixture MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
        continue()
      endif()
      if(fixture IN_LIST shared_setup)
        list(APPEND entries ${fixture})
      else()
        list(APPEND entries ${fixture}.${case})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  foreach(fixture IN LISTS shared_setup)
    if(NOT fixture IN_LIST entries)
      message(FATAL_ERROR "${name}: SHARED_SETUP names ${fixture}, which has no TEST_F case in the suite's sources")
    endif()
  endforeach()

  # CASE_COSTS prices some entries (a fixture's name prices each of its
  # entries); the rest of COST is shared among the others.
  list(LENGTH case_costs pairs)
  math(EXPR odd "${pairs} % 2")
  if(odd)
    message(FATAL_ERROR "${name}: CASE_COSTS takes pairs of an entry and its seconds")
  endif()
  while(case_costs)
    list(POP_FRONT case_costs key seconds)
    set(cost_of_${key} ${seconds})
    set(key_used_${key} OFF)
    list(APPEND keys ${key})
  endwhile()
  set(priced_total 0)
  set(unpriced 0)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "\\..*" "" fixture ${entry})
    if(DEFINED cost_of_${entry})
      set(entry_cost_${entry} ${cost_of_${entry}})
      set(key_used_${entry} ON)
    elseif(DEFINED cost_of_${fixture})
      set(entry_cost_${entry} ${cost_of_${fixture}})
      set(key_used_${fixture} ON)
    else()
      math(EXPR unpriced "${unpriced} + 1")
      continue()
    endif()
    math(EXPR priced_total "${priced_total} + ${entry_cost_${entry}}")
  endforeach()
  foreach(key IN LISTS keys)
    if(NOT key_used_${key})
      message(FATAL_ERROR "${name}: CASE_COSTS names ${key}, which is neither a fixture of the suite nor one of its cases")
    endif()
  endforeach()
  set(share 1)
  if(cost AND unpriced GREATER 0)
    math(EXPR share "(${cost} - ${priced_total}) / ${unpriced}")
    if(share LESS 1)
      set(share 1)
    endif()
  endif()

  set(named)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "\\.")
      set(filter ${entry})
    else()
      set(filter ${entry}.*)
    endif()
    list(APPEND named ${filter})
    add_test(NAME ${name}/${entry} COMMAND ${launcher} $<TARGET_FILE:${name}> --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    if(NOT DEFINED entry_cost_${entry})
      set(entry_cost_${entry} ${share})
    endif()
    set_tests_properties(${name}/${entry} PROPERTIES LABELS "${labels}" COST ${entry_cost_${entry}})
  endforeach()
  list(JOIN named ":" named)
  add_test(NAME ${name}/others COMMAND ${launcher} $<TARGET_FILE:${name}> --gtest_filter=-${named}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name}/others PROPERTIES LABELS "${labels}" COST 1)
endfunction()

# kestu_bench([DEPS ...]): adds the folder's benchmarks to kestu-bench.
function(kestu_bench)
  if(NOT KESTU_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  kestu_collect_sources(sources)
  set_property(GLOBAL APPEND PROPERTY KESTU_BENCH_SOURCES ${sources})
  set_property(GLOBAL APPEND PROPERTY KESTU_BENCH_LIBS ${ARG_DEPS})
endfunction()

function(kestu_finish_bench)
  if(NOT KESTU_BUILD_BENCH)
    return()
  endif()
  get_property(sources GLOBAL PROPERTY KESTU_BENCH_SOURCES)
  get_property(libs GLOBAL PROPERTY KESTU_BENCH_LIBS)
  if(NOT sources)
    return()
  endif()
  list(REMOVE_DUPLICATES libs)
  kestu_wrap_deps(libs ${libs})
  add_executable(kestu-bench ${sources})
  # Benchmarks of many folders share one target, each with helpers of its
  # own under common names: they compile file by file in every build.
  set_source_files_properties(${sources} PROPERTIES KESTU_NO_BATCH ON)
  kestu_apply_common(kestu-bench)
  target_link_libraries(kestu-bench PRIVATE ${libs} benchmark::benchmark)
endfunction()

# kestu_vurdel_metadata(<name> OUTPUT_DIR <folder> DEPS <libraries...>): at
# build time, writes <folder>/global-metadata.dat for the translated classes
# declared in the libraries (and the class library). The program that loads
# the file must link the same declaring libraries: the file names the
# program's methods by position and carries a hash of its declarations.
# <name> is the target that makes the file; depend on it.
function(kestu_vurdel_metadata name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "DEPS" ${ARGN})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  file(WRITE ${stub}.in
       "#include \"Tools/VurdelMetadata/VurdelMetadataTool.h\"\nint main(int argc, char** argv) { return VurdelMetadataToolMain(argc, argv); }\n")
  configure_file(${stub}.in ${stub} COPYONLY)
  add_executable(${name}_writer ${stub})
  kestu_apply_common(${name}_writer)
  kestu_wrap_deps(deps kestu_tools_vurdelmetadata ${ARG_DEPS})
  target_link_libraries(${name}_writer PRIVATE ${deps})
  set(output ${ARG_OUTPUT_DIR}/global-metadata.dat)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${name}_writer --out ${ARG_OUTPUT_DIR}
                     DEPENDS ${name}_writer
                     COMMENT "Writing ${output}")
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()
