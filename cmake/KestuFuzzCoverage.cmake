# Coverage instrumentation for libFuzzer, only where a fuzz target reads.
# The test build is shared by the suites and the fuzz targets; coverage
# (-fsanitize=fuzzer-no-link: counters and a callback on every comparison)
# makes a sanitized compile about a third dearer and guides nothing outside a
# fuzz target. So only the fuzz targets and the libraries each names in its
# DEPS are instrumented: a fuzz target names every library whose code reads
# or checks its bytes (and the writers of its seeds). What those pull in
# besides (the scripting runtime, cameras, render loops, the platform
# layers: about 130 of the 330 CPU-seconds of instrumented compiling) runs
# under the sanitizers as before, only without counters. The suites and
# every library no fuzz target names compile without it. A fuzz target is
# an executable linked with -fsanitize=fuzzer.

# Appends every buildsystem target of the folder and of its sub-folders.
function(kestu_collect_targets out_var folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    kestu_collect_targets(sub_targets ${sub})
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# The fuzz targets and the targets of this project each links directly.
function(kestu_fuzz_instrumented out_var)
  set(instrumented ${ARGN})
  foreach(fuzzer IN LISTS ARGN)
    get_target_property(links ${fuzzer} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(item IN LISTS links)
      # Engine libraries are linked through $<LINK_LIBRARY:WHOLE_ARCHIVE,name>.
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" name "${item}")
      if(TARGET ${name})
        # A program of the shared-library build links a library's static form.
        get_target_property(origin ${name} KESTU_STATIC_FORM_OF)
        if(origin)
          set(name ${origin})
        endif()
        get_target_property(imported ${name} IMPORTED)
        if(NOT imported)
          list(APPEND instrumented ${name})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES instrumented)
  set(${out_var} ${instrumented} PARENT_SCOPE)
endfunction()

# Called once, after every folder is added.
function(kestu_finish_fuzz_coverage)
  if(NOT KESTU_FUZZ)
    return()
  endif()
  kestu_collect_targets(targets ${PROJECT_SOURCE_DIR})
  set(fuzzers)
  foreach(target IN LISTS targets)
    get_target_property(options ${target} LINK_OPTIONS)
    if(options AND "-fsanitize=fuzzer" IN_LIST options)
      list(APPEND fuzzers ${target})
    endif()
  endforeach()
  kestu_fuzz_instrumented(instrumented ${fuzzers})
  foreach(target IN LISTS instrumented)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link>)
  endforeach()
  list(LENGTH instrumented count)
  message(STATUS "Coverage for libFuzzer: ${count} targets (the fuzz targets and the libraries they name)")
  kestu_limit_access_checks("${targets}" "${instrumented}")
endfunction()

# UBSan's null and alignment checks guard every member access and pointer
# load: a quarter of an engine batch's sanitized compile (a sixth of a
# suite's). They stay where bytes from outside are read, the fuzz targets
# and the libraries they name; elsewhere a null access still stops the
# process under AddressSanitizer, with its stack, and the rest of UBSan's
# checks (overflow, shifts, bounds, enum and bool values, dynamic types,
# null arguments) stay everywhere.
function(kestu_limit_access_checks targets kept)
  if(NOT KESTU_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target IN_LIST kept OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fno-sanitize=null,alignment>)
  endforeach()
endfunction()
