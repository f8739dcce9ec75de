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
