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
    # Public: whatever links a sanitized archive (a consumer of the installed package too) needs
    # the sanitizers' run-time.
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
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

# The layers a studio's game builds on: their libraries make the installed package.
set(ORV_PACKAGE_LAYERS engine kit template)
# Their headers, as a consumer in this build tree sees them: links to the layers' folders only, so
# that "engine/core/Scene.h" resolves and "game/..." or "apps/..." does not.
set(ORV_PUBLIC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/public-include)
foreach(layer IN LISTS ORV_PACKAGE_LAYERS)
  if(NOT EXISTS ${ORV_PUBLIC_INCLUDE_DIR}/${layer})
    file(MAKE_DIRECTORY ${ORV_PUBLIC_INCLUDE_DIR})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${ORV_PUBLIC_INCLUDE_DIR}/${layer} SYMBOLIC)
  endif()
endforeach()

# orv_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Defines library <name> with alias orv::<name>, compiled as C++20 and declaring it to its users.
# Headers are included from the repository root ("engine/core/Scene.h"), so include paths read
# like the folder layout. A library of the package layers (engine/, kit/, template/) shows its users
# those layers only, and is installed with its headers under the same paths, in the export set
# OrvFrameworkTargets (see cmake/Package.cmake); the others (game, samples, apps, tests) see the
# whole root.
function(orv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(orv::${name} ALIAS ${name})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  orv_common_options(${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${folder}")
  if(NOT layer IN_LIST ORV_PACKAGE_LAYERS)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    return()
  endif()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${ORV_PUBLIC_INCLUDE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(NOT PROJECT_IS_TOP_LEVEL AND NOT ORV_INSTALL)
    # Inside a consumer's build, only the libraries it links are built.
    set_property(TARGET ${name} PROPERTY EXCLUDE_FROM_ALL TRUE)
  endif()
  if(ORV_INSTALL)
    install(TARGETS ${name} EXPORT OrvFrameworkTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    get_property(installed GLOBAL PROPERTY ORV_INSTALLED_HEADER_FOLDERS)
    if(NOT folder IN_LIST installed)
      set_property(GLOBAL APPEND PROPERTY ORV_INSTALLED_HEADER_FOLDERS ${folder})
      install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder}
              FILES_MATCHING PATTERN "*.h")
    endif()
  endif()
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
