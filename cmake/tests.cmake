# The test suite needs GoogleTest: in a native build Debian's package
# libgtest-dev. A cross build cannot link the build machine's libraries: it
# takes a GoogleTest built for the target where one is found (GTest_DIR),
# and otherwise compiles one, with the same toolchain, from the source that
# Debian's googletest package ships.
#
# LYSTREL_TESTS=AUTO builds the tests where GoogleTest is found and says once
# that it does not where it is missing, so that the tool still builds on a
# machine with only a compiler and CMake; ON requires it, and then a
# missing GoogleTest fails the configuration; OFF leaves the tests out.
if(NOT LYSTREL_TESTS STREQUAL "AUTO" AND NOT LYSTREL_TESTS)
  return()
endif()

set(LYSTREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's source, compiled for the target in a cross build that is given no GoogleTest of its own")
find_package(GTest QUIET)
if(NOT GTest_FOUND AND CMAKE_CROSSCOMPILING AND EXISTS ${LYSTREL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${LYSTREL_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
elseif(NOT GTest_FOUND)
  if(LYSTREL_TESTS STREQUAL "AUTO")
    message(STATUS "GoogleTest not found (Debian package libgtest-dev): the tests are not built, "
                   "so ctest finds none; -DLYSTREL_TESTS=ON makes this an error")
    return()
  endif()
  find_package(GTest REQUIRED)
endif()

enable_testing()
add_subdirectory(tests)
