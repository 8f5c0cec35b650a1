# Every tests/<subsystem>/<name>_test.cpp is one test program and one group of
# CTest entries. Files ending in _posix_test.cpp are built only for Linux,
# files ending in _win32_test.cpp only for Windows. tests/support/*.cpp is
# shared test code (fixtures, table builders), each file a small library
# linked into the programs that include its header (cmake/LinkByIncludes.cmake);
# tests/helpers/*.cpp become small helper programs the tests start as child
# processes (for example to hold a file or a lock from another process).

if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(RZ_GTEST_LIBS gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  set(RZ_GTEST_LIBS GTest::gtest GTest::gtest_main)
endif()
include(GoogleTest)

# What every test program and support library shares: the tests' include
# folder and where the sources and the build lie.
add_library(rz_test_common INTERFACE)
target_include_directories(rz_test_common INTERFACE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(rz_test_common INTERFACE
  RZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" RZ_BINARY_DIR="${CMAKE_BINARY_DIR}")

# One small library per support source, linking what it includes.
file(GLOB RZ_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER RZ_TEST_SUPPORT EXCLUDE REGEX "/scripted_error_prompt\\.cpp$")
foreach(src ${RZ_TEST_SUPPORT})
  get_filename_component(stem ${src} NAME_WE)
  add_library(rz_test_${stem} STATIC ${src})
  target_compile_options(rz_test_${stem} PRIVATE ${RZ_WARNINGS})
  target_link_libraries(rz_test_${stem} PUBLIC rz_test_common)
  rz_link_by_includes(rz_test_${stem} PUBLIC ${src} ${PROJECT_SOURCE_DIR}/tests/support/${stem}.h)
endforeach()

file(GLOB RZ_TEST_HELPERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/helpers/*.cpp)
foreach(src ${RZ_TEST_HELPERS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE rz_test_common)
  rz_link_by_includes(${name} PRIVATE ${src})
endforeach()

file(GLOB_RECURSE RZ_TEST_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
foreach(src ${RZ_TEST_FILES})
  get_filename_component(name ${src} NAME_WE)
  if(WIN32 AND name MATCHES "_posix_test$")
    continue()
  endif()
  if(NOT WIN32 AND name MATCHES "_win32_test$")
    continue()
  endif()
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE rz_test_common ${RZ_GTEST_LIBS})
  rz_link_by_includes(${name} PRIVATE ${src})
  target_compile_options(${name} PRIVATE ${RZ_WARNINGS})
  if(RZ_TEST_HELPERS)
    foreach(h ${RZ_TEST_HELPERS})
      get_filename_component(hname ${h} NAME_WE)
      add_dependencies(${name} ${hname})
    endforeach()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "RZ_BINARY_DIR=${CMAKE_BINARY_DIR}")
endforeach()

# Shell-driven tests (real terminal in tmux, end-to-end runs): every
# tests/<subsystem>/*.test.sh is one CTest entry, Linux only.
if(NOT WIN32)
  file(GLOB_RECURSE RZ_SHELL_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.test.sh)
  foreach(src ${RZ_SHELL_TESTS})
    # tests/bench checks the benchmark programs, which exist only with them.
    if(src MATCHES "/tests/bench/" AND NOT RZ_BUILD_BENCH)
      continue()
    endif()
    get_filename_component(name ${src} NAME)
    string(REPLACE ".test.sh" "" name ${name})
    add_test(NAME sh_${name} COMMAND bash ${src} ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    # A shell test that cannot run here exits 77 after a line
    # "SKIPPED: reason", which CTest then counts as skipped.
    set_tests_properties(sh_${name} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
  endforeach()
endif()
