# GoogleTest: the system package natively, its sources compiled with the cross compiler for Windows.
if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(TARVOLIN_GTEST GTest::gtest GTest::gmock)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gmock ALIAS gmock)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
  set(TARVOLIN_GTEST GTest::gtest GTest::gmock)
endif()
include(GoogleTest)

# tarvolin_test(NAME SOURCES... LIBS ...): one GoogleTest program.
# Natively every test case is a ctest test; under Wine the whole program is one ctest test,
# since each Wine process start costs a second.
function(tarvolin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name})
    # One Wine prefix, display, pointer, registry key and single-instance claim
    # serve every Windows test: `ctest -j` must not run two of them at once.
    set_tests_properties(${name} PROPERTIES LABELS "windows;${T_LABELS}" TIMEOUT 300 RESOURCE_LOCK wine_desktop)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "native;${T_LABELS}")
  endif()
endfunction()
