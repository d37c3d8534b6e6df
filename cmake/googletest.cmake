# GoogleTest for the tests: the installed package in a native build. A
# cross build cannot link the build machine's libraries: it takes a
# GoogleTest built for the target where one is found (GTest_DIR), and
# otherwise compiles one, with the same toolchain, from the source that
# Debian's googletest package ships.
if(CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
endif()
if(CMAKE_CROSSCOMPILING AND NOT GTest_FOUND)
  set(LYSTREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest's source, compiled for the target in a cross build")
  if(NOT EXISTS ${LYSTREL_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "A cross build compiles GoogleTest from its source, which is not in "
                        "${LYSTREL_GOOGLETEST_SOURCE}: install Debian's googletest package, "
                        "set LYSTREL_GOOGLETEST_SOURCE, or configure with -DLYSTREL_TESTS=OFF")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${LYSTREL_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
elseif(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
endif()
