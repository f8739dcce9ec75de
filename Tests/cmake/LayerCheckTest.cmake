# cmake -DKESTU_SOURCE_DIR=<checkout> -DSCRATCH_DIR=<folder> -P LayerCheckTest.cmake
cmake_policy(VERSION 3.25)
include(${KESTU_SOURCE_DIR}/cmake/KestuLayerCheck.cmake)
include(${KESTU_SOURCE_DIR}/cmake/Layers.cmake)

set_property(GLOBAL PROPERTY failures 0)
function(fail message)
  message(SEND_ERROR "${message}")
  get_property(count GLOBAL PROPERTY failures)
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY failures ${count})
endfunction()
function(expect_match text pattern message)
  if(NOT text MATCHES "${pattern}")
    fail("${message}")
  endif()
endfunction()

# Every library of every layer but the top may use one of its own layer and
# one of the layer below, and is refused one of the layer above with a
# message that names both libraries and both layers.
get_property(layer_count GLOBAL PROPERTY KESTU_LAYER_COUNT)
math(EXPR last "${layer_count} - 1")
foreach(layer RANGE 0 ${last})
  get_property(libraries GLOBAL PROPERTY KESTU_LAYER_LIBRARIES_${layer})
  get_property(name GLOBAL PROPERTY KESTU_LAYER_NAME_${layer})
  list(GET libraries 0 same_layer)
  set(below "")
  if(layer GREATER 0)
    math(EXPR lower "${layer} - 1")
    get_property(lower_libraries GLOBAL PROPERTY KESTU_LAYER_LIBRARIES_${lower})
    list(GET lower_libraries 0 below)
  endif()
  set(above "")
  if(layer LESS last)
    math(EXPR upper "${layer} + 1")
    get_property(upper_libraries GLOBAL PROPERTY KESTU_LAYER_LIBRARIES_${upper})
    get_property(upper_name GLOBAL PROPERTY KESTU_LAYER_NAME_${upper})
    list(GET upper_libraries 0 above)
  endif()
  foreach(library IN LISTS libraries)
    kestu_layer_violation(problem ${library} ${same_layer} ${below} PkgConfig::ANY GTest::gtest)
    if(problem)
      fail("${library}: a dependency in its own layer or below was refused: ${problem}")
    endif()
    if(above)
      kestu_layer_violation(problem ${library} ${below} ${above})
      expect_match("${problem}" "^${library} \\(layer ${name}\\) depends on ${above} \\(layer ${upper_name}\\)"
                   "${library}: the dependency on ${above} one layer up gave \"${problem}\"")
    endif()
  endforeach()
endforeach()

kestu_layer_violation(problem kestu_not_a_layered_library kestu_core)
expect_match("${problem}" "kestu_not_a_layered_library is in no layer" "a library in no layer gave \"${problem}\"")
kestu_layer_violation(problem kestu_core kestu_not_a_layered_library)
expect_match("${problem}" "depends on kestu_not_a_layered_library, which is in no layer" "a dependency in no layer gave \"${problem}\"")

# A whole configure: a core library declared with a dependency on the
# scripting bridge stops it, naming the pair; the same library on a library
# below configures.
function(configure_scratch dep out_result out_text)
  set(dir ${SCRATCH_DIR}/${dep})
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\n"
       "project(LayerCheckScratch NONE)\n"
       "include(${KESTU_SOURCE_DIR}/cmake/KestuLayerCheck.cmake)\n"
       "include(${KESTU_SOURCE_DIR}/cmake/Layers.cmake)\n"
       "kestu_check_layers(kestu_core_objects kestu_serialize ${dep})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${CMAKE_GENERATOR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${output}${errors}")
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

configure_scratch(kestu_scripting result text)
if(result EQUAL 0)
  fail("the configure with an upward dependency succeeded")
endif()
expect_match("${text}" "kestu_core_objects \\(layer objects\\) depends on kestu_scripting \\(layer scripting\\)"
             "the failed configure did not name the pair: ${text}")
configure_scratch(kestu_core result text)
if(NOT result EQUAL 0)
  fail("the configure with a downward dependency failed: ${text}")
endif()

get_property(failures GLOBAL PROPERTY failures)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check expectations failed")
endif()
message(STATUS "layer check: ${layer_count} layers, every library checked")
