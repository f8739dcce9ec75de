# Coverage instrumentation for libFuzzer, only where a fuzz target runs it.
# The test build is shared by the suites and the fuzz targets; coverage
# (-fsanitize=fuzzer-no-link: counters and a callback on every comparison)
# makes a sanitized compile about a third dearer and guides nothing outside a
# fuzz target. So only the fuzz targets and the libraries they link are
# instrumented: the suites and every library no fuzz target links compile
# without it. A fuzz target is an executable linked with -fsanitize=fuzzer.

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

# The targets of this project a target links, directly or through others.
function(kestu_linked_closure out_var)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(item IN LISTS links)
      # Engine libraries are linked through $<LINK_LIBRARY:WHOLE_ARCHIVE,name>.
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" name "${item}")
      if(TARGET ${name})
        get_target_property(imported ${name} IMPORTED)
        if(NOT imported)
          list(APPEND pending ${name})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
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
  kestu_linked_closure(instrumented ${fuzzers})
  foreach(target IN LISTS instrumented)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link>)
  endforeach()
  list(LENGTH instrumented count)
  message(STATUS "Coverage for libFuzzer: ${count} targets (the fuzz targets and what they link)")
endfunction()
