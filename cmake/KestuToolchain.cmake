# Compiler, linker and warning settings shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
# The link check links every library's objects into a shared object as well,
# and the shared-library build links nothing else.
if(KESTU_CHECK_LINKS OR KESTU_SHARED_LIBRARIES)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
endif()
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

set(KESTU_COMPILER_LAUNCHER)
if(KESTU_RECORD_CPU_TIME)
  set(KESTU_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/Tools/cpu-time-launcher ${CMAKE_BINARY_DIR}/.cpu_time_log)
  set(CMAKE_C_LINKER_LAUNCHER ${KESTU_COMPILER_LAUNCHER})
  set(CMAKE_CXX_LINKER_LAUNCHER ${KESTU_COMPILER_LAUNCHER})
endif()
if(KESTU_USE_CCACHE)
  find_program(KESTU_CCACHE ccache)
  if(KESTU_CCACHE)
    list(APPEND KESTU_COMPILER_LAUNCHER ${KESTU_CCACHE})
  endif()
endif()
if(KESTU_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${KESTU_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KESTU_COMPILER_LAUNCHER})
endif()

if(KESTU_USE_MOLD)
  find_program(KESTU_MOLD mold)
  if(KESTU_MOLD)
    add_link_options(-fuse-ld=mold)
    # mold links in a forked child and lets the command end before the child
    # does: the launcher that records CPU time would see almost none of it.
    if(KESTU_RECORD_CPU_TIME)
      add_link_options(-Wl,--no-fork)
    endif()
  endif()
endif()

# Determinism: no contraction of a*b+c into fused operations, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math -pthread)
add_link_options(-pthread)

set(KESTU_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(KESTU_WARNINGS_AS_ERRORS)
  list(APPEND KESTU_WARNING_FLAGS -Werror)
endif()

if(KESTU_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KESTU_FUZZ needs clang with libFuzzer (CXX=clang++-14)")
endif()
if(KESTU_SANITIZE OR KESTU_FUZZ)
  set(KESTU_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Translated script code calls methods through tables whose entries take
    # the base object pointer, as an ahead-of-time translator emits them.
    list(APPEND KESTU_SANITIZER_FLAGS -fno-sanitize=function)
  endif()
  if(KESTU_FUZZ)
    # The fuzz targets and the libraries they link are compiled with coverage
    # (cmake/KestuFuzzCoverage.cmake), so the test build's own libraries serve
    # the fuzz targets too; only the fuzz targets link the fuzzer's main
    # (-fsanitize=fuzzer, in their folders).
    add_link_options(-fsanitize=fuzzer-no-link)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND KESTU_SANITIZER_FLAGS -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/sanitizer-ignorelist.txt)
    # Use after return is detected only when ASAN_OPTIONS asks for it
    # (detect_stack_use_after_return, off by default with this clang), yet
    # its support is compiled into every function with locals: about a tenth
    # of an engine batch's compile time for a check the tests never run.
    list(APPEND KESTU_SANITIZER_FLAGS -fsanitize-address-use-after-return=never)
  endif()
elseif(KESTU_TSAN)
  set(KESTU_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(KESTU_SANITIZER_FLAGS)
  add_compile_options(${KESTU_SANITIZER_FLAGS})
  add_link_options(${KESTU_SANITIZER_FLAGS})
  # Optimisation level of sanitized code: -O0 under both sanitizers (both
  # builds are clang's). Under AddressSanitizer, -Og runs the suites about 2.5
  # times faster than -O0 but makes the cold test build 1.8 times dearer: 963
  # against 548 CPU-seconds of compiling for 56 against 144 seconds of
  # suites, so -O0 is the cheaper whole. Under ThreadSanitizer, clang at -O0
  # compiles the engine's batches about 30 % and the suites' about 40 % cheaper
  # than GCC at -Og, and the threading suites run in about two thirds
  # of GCC's CPU time.
  set(KESTU_SANITIZED_OPT -O0)
  string(APPEND CMAKE_CXX_FLAGS_DEBUG " ${KESTU_SANITIZED_OPT}")
  string(APPEND CMAKE_C_FLAGS_DEBUG " ${KESTU_SANITIZED_OPT}")
  # Sanitizer reports need only file and line; variable information for a
  # debugger roughly doubles the compile time of the CI's builds.
  if(NOT KESTU_FULL_DEBUG_INFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
  endif()
  # The libraries are thin archives, which name their objects instead of
  # holding copies: the programs link the same objects, and a cold build
  # writes about half a gigabyte less.
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
endif()
