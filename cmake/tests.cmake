# The test suite needs GoogleTest (Debian package libgtest-dev).
# LYSTREL_TESTS=AUTO builds it where GoogleTest is found and says once that
# it does not where it is missing, so that the tool still builds on a
# machine with only a compiler and CMake; ON requires it, and then a
# missing GoogleTest fails the configuration (tests/CMakeLists.txt).
if(LYSTREL_TESTS STREQUAL "AUTO")
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found (Debian package libgtest-dev): the tests are not built, "
                   "so ctest finds none; -DLYSTREL_TESTS=ON makes this an error")
    return()
  endif()
elseif(NOT LYSTREL_TESTS)
  return()
endif()

enable_testing()
add_subdirectory(tests)
