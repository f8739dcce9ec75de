# The layer check behind cmake/Layers.cmake. kestu_layer(<name> <what it may
# know> <libraries...>) adds the next layer up; kestu_check_layers(<library>
# <dependencies...>) stops the configure when the library is in no layer or a
# dependency lies in a higher layer. Dependencies that are not kestu_
# libraries (system packages, GoogleTest) are not layered.

function(kestu_layer name description)
  get_property(count GLOBAL PROPERTY KESTU_LAYER_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  foreach(library IN LISTS ARGN)
    get_property(earlier GLOBAL PROPERTY KESTU_LAYER_OF_${library} SET)
    if(earlier)
      message(FATAL_ERROR "${library} is listed in two layers of cmake/Layers.cmake")
    endif()
    set_property(GLOBAL PROPERTY KESTU_LAYER_OF_${library} ${count})
  endforeach()
  set_property(GLOBAL PROPERTY KESTU_LAYER_NAME_${count} ${name})
  set_property(GLOBAL PROPERTY KESTU_LAYER_LIBRARIES_${count} ${ARGN})
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY KESTU_LAYER_COUNT ${count})
endfunction()

# Sets <out_var> to what is wrong with the library's dependencies, empty
# when nothing is: the first upward dependency, naming both libraries and
# both layers.
function(kestu_layer_violation out_var library)
  get_property(own GLOBAL PROPERTY KESTU_LAYER_OF_${library})
  if("${own}" STREQUAL "")
    set(${out_var} "${library} is in no layer: add it to cmake/Layers.cmake" PARENT_SCOPE)
    return()
  endif()
  get_property(own_name GLOBAL PROPERTY KESTU_LAYER_NAME_${own})
  foreach(dep IN LISTS ARGN)
    if(NOT dep MATCHES "^kestu_")
      continue()
    endif()
    get_property(theirs GLOBAL PROPERTY KESTU_LAYER_OF_${dep})
    if("${theirs}" STREQUAL "")
      set(${out_var} "${library} depends on ${dep}, which is in no layer: add it to cmake/Layers.cmake" PARENT_SCOPE)
      return()
    endif()
    if(theirs GREATER own)
      get_property(their_name GLOBAL PROPERTY KESTU_LAYER_NAME_${theirs})
      set(${out_var}
          "${library} (layer ${own_name}) depends on ${dep} (layer ${their_name}), which lies above it"
          PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_var} "" PARENT_SCOPE)
endfunction()

function(kestu_check_layers library)
  kestu_layer_violation(problem ${library} ${ARGN})
  if(problem)
    message(FATAL_ERROR "Layering: ${problem}")
  endif()
endfunction()

# The include half of the check (Tools/check-layers.py): every library's
# sources are recorded with the library, its engine links once its folder has
# added them all; kestu_check_includes, called once every folder is in,
# refuses an include of a higher layer's header (naming file and line) and
# any cycle of libraries, by link or by include. It runs at configure and
# again as a build step whenever a source changes, beside the compiles.
get_filename_component(KESTU_LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../Tools/check-layers.py ABSOLUTE)

function(kestu_record_library_sources library)
  set_property(GLOBAL APPEND PROPERTY KESTU_RECORDED_LIBRARIES ${library})
  set_property(GLOBAL PROPERTY KESTU_LIBRARY_SOURCES_${library} ${ARGN})
endfunction()

function(kestu_record_library_links library)
  set_property(GLOBAL PROPERTY KESTU_LIBRARY_LINKS_${library} ${ARGN})
endfunction()

function(kestu_check_includes)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dir ${CMAKE_BINARY_DIR}/layer-check)
  set(manifest_lines)
  get_property(layer_count GLOBAL PROPERTY KESTU_LAYER_COUNT)
  math(EXPR last "${layer_count} - 1")
  foreach(layer RANGE 0 ${last})
    get_property(name GLOBAL PROPERTY KESTU_LAYER_NAME_${layer})
    string(APPEND manifest_lines "layer\t${layer}\t${name}\n")
  endforeach()
  get_property(libraries GLOBAL PROPERTY KESTU_RECORDED_LIBRARIES)
  set(all_sources)
  foreach(library IN LISTS libraries)
    get_property(layer GLOBAL PROPERTY KESTU_LAYER_OF_${library})
    get_property(links GLOBAL PROPERTY KESTU_LIBRARY_LINKS_${library})
    list(FILTER links INCLUDE REGEX "^kestu_")
    string(APPEND manifest_lines "library\t${library}\t${layer}\t${links}\n")
    get_property(sources GLOBAL PROPERTY KESTU_LIBRARY_SOURCES_${library})
    list(APPEND all_sources ${sources})
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND manifest_lines "source\t${library}\t${relative}\n")
    endforeach()
  endforeach()
  # Written only when it changes, so an unchanged configure does not make the
  # build step run again.
  file(CONFIGURE OUTPUT ${dir}/manifest.txt CONTENT "${manifest_lines}")
  set(command ${Python3_EXECUTABLE} ${KESTU_LAYER_CHECK_SCRIPT}
      --source-dir ${PROJECT_SOURCE_DIR} --manifest ${dir}/manifest.txt --stamp ${dir}/passed.stamp)
  # The problems go straight to the console, one unwrapped line each.
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The includes break the layers: see the Layering lines above")
  endif()
  add_custom_command(OUTPUT ${dir}/passed.stamp
                     COMMAND ${command}
                     DEPENDS ${KESTU_LAYER_CHECK_SCRIPT} ${dir}/manifest.txt ${all_sources}
                     COMMENT "Checking the includes against the layers"
                     VERBATIM)
  add_custom_target(kestu_layer_check ALL DEPENDS ${dir}/passed.stamp)
endfunction()
