# Helpers that keep every folder's CMakeLists.txt short and alike.

set(ORV_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports overlapping copies inside std::string's `"text" + string` at -O2 and above where
  # there are none (its bug 105329); every such report in an optimised build is that one.
  list(APPEND ORV_WARNINGS -Wno-restrict)
endif()

function(orv_common_options target)
  target_compile_options(${target} PRIVATE ${ORV_WARNINGS})
  if(ORV_SANITIZE)
    # Undefined behaviour stops the program like an address error, so a test cannot pass over it.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(ORV_BUILD_FUZZ)
    # Coverage for the fuzzer in every library; the fuzz executables add -fsanitize=fuzzer.
    # clang 14 cannot emit the "function" check's prefix data for coroutines ("Cannot represent a
    # difference across sections"); the other undefined-behaviour checks stay.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                                             -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# orv_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Defines library <name> with alias orv::<name>. Headers are included from the repository root
# ("engine/core/Scene.h"), so include paths read like the folder layout.
function(orv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(orv::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  orv_common_options(${name})
endfunction()

# orv_test(<name> SOURCES ... DEPS ... [TIMEOUT s] [SANITIZED_ENVIRONMENT VAR=value...])
# One test executable per library, linked with the shared helpers of tests/support; every case is
# registered with CTest and given a timeout. Tests find the repository's files through
# ORV_SOURCE_DIR, never through the folder they are started in: CTest starts them in their build
# folder, and they run the same from anywhere else.
# SANITIZED_ENVIRONMENT is set for the cases in sanitizer builds only.
function(orv_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;SANITIZED_ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  orv_common_options(${name})
  target_compile_definitions(${name} PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(environment "")
  if(ORV_SANITIZE AND ARG_SANITIZED_ENVIRONMENT)
    set(environment ENVIRONMENT "${ARG_SANITIZED_ENVIRONMENT}")
  endif()
  # Cases are named by their suites' name generators; printed parameter values (byte dumps of
  # structs) would make names hundreds of characters long. Disabled tests are the parts a test runs
  # in a child process of its own binary (tests/support/ChildProcess.h): never cases of their own.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    TEST_FILTER "-*DISABLED_*"
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${environment}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# orv_bench(<name> SOURCES ... DEPS ...)
# A benchmark program; main() is the shared one of bench/support (see Compare.h).
function(orv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bench_main benchmark::benchmark)
  orv_common_options(${name})
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, in name order, so new modules need no
# edit of their parent folder.
function(orv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
