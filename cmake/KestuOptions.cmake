# Build options of the whole project, in one place.

option(KESTU_BUILD_TESTS "Build the GoogleTest suites under Tests/ and register them with CTest" ON)
option(KESTU_BUILD_BENCH "Build kestu-bench from the benchmarks under bench/" ON)
option(KESTU_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (the test build)" OFF)
option(KESTU_TSAN "Build with ThreadSanitizer (make tsan); excludes KESTU_SANITIZE" OFF)
option(KESTU_USE_CCACHE "Compile through ccache when it is installed" ON)
option(KESTU_USE_MOLD "Link with mold when it is installed" ON)
option(KESTU_CTEST_PER_CASE "Register every GoogleTest case as its own CTest test (one process each)" OFF)
option(KESTU_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
if(KESTU_SANITIZE AND KESTU_TSAN)
  message(FATAL_ERROR "KESTU_SANITIZE and KESTU_TSAN cannot be combined")
endif()
