# cmake -DKESTU_SOURCE_DIR=<checkout> -DSCRATCH_DIR=<folder> -P LinkCheckTest.cmake
# A scratch project of two libraries, the second calling the first: with the
# call undeclared the link check fails naming the symbol, declared it links.
cmake_policy(VERSION 3.25)

function(build_scratch name declare out_result out_text)
  set(dir ${SCRATCH_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/lower.cpp "int LowerLayerValue() { return 7; }\n")
  file(WRITE ${dir}/upper.cpp "int LowerLayerValue();\nint UpperLayerValue() { return LowerLayerValue() + 1; }\n")
  set(link "")
  if(declare)
    set(link "target_link_libraries(kestu_core_math PUBLIC \"$<LINK_LIBRARY:WHOLE_ARCHIVE,kestu_core>\")\n")
  endif()
  file(WRITE ${dir}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\n"
       "project(LinkCheckScratch CXX)\n"
       "set(KESTU_CHECK_LINKS ON)\n"
       "set(CMAKE_POSITION_INDEPENDENT_CODE ON)\n"
       "include(${KESTU_SOURCE_DIR}/cmake/KestuLayerCheck.cmake)\n"
       "include(${KESTU_SOURCE_DIR}/cmake/Layers.cmake)\n"
       "include(${KESTU_SOURCE_DIR}/cmake/KestuLinkCheck.cmake)\n"
       "add_library(kestu_core STATIC lower.cpp)\n"
       "add_library(kestu_core_math STATIC upper.cpp)\n"
       "${link}"
       "kestu_finish_library_links(kestu_core)\n"
       "kestu_finish_library_links(kestu_core_math)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${CMAKE_GENERATOR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build --target kestu_link_check
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${output}${errors}")
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)
build_scratch(undeclared OFF result text)
if(result EQUAL 0)
  message(SEND_ERROR "the link check passed a call to a library that was not declared")
  math(EXPR failures "${failures} + 1")
elseif(NOT text MATCHES "LowerLayerValue")
  message(SEND_ERROR "the failed link check did not name the symbol: ${text}")
  math(EXPR failures "${failures} + 1")
endif()
build_scratch(declared ON result text)
if(NOT result EQUAL 0)
  message(SEND_ERROR "the link check failed with the dependency declared: ${text}")
  math(EXPR failures "${failures} + 1")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} link check expectations failed")
endif()
