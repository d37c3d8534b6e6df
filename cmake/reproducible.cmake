# Makes what a build produces depend on the commit alone, not on when or in
# which folder it ran: one date for everything that shows one (the manual
# page, and the times of the files in the Debian package), and no path of
# the source or build folder in the objects.
#
# The date is SOURCE_DATE_EPOCH from the environment where it is set, as
# Debian's build tools set it; otherwise the time of the last commit when
# the source is a git checkout of its own; otherwise the date of this
# version. LYSTREL_SOURCE_DATE_EPOCH holds it (seconds since 1970, UTC) and
# LYSTREL_DATE the same day as YYYY-MM-DD.

set(lystrel_version_date 1797724800) # 2026-12-20, the date of this version

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LYSTREL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(LYSTREL_SOURCE_DATE_EPOCH ${lystrel_version_date})
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    # Only a checkout whose top is this source folder counts: a source
    # unpacked inside some other repository must not take its dates.
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel --absolute-git-dir
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      RESULT_VARIABLE git_status OUTPUT_VARIABLE git_dirs ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" git_dirs "${git_dirs}")
    list(LENGTH git_dirs git_dir_count)
    if(git_status EQUAL 0 AND git_dir_count EQUAL 2)
      list(GET git_dirs 0 git_top)
      list(GET git_dirs 1 git_dir)
      get_filename_component(git_top "${git_top}" REALPATH)
      get_filename_component(source_top "${PROJECT_SOURCE_DIR}" REALPATH)
      if(git_top STREQUAL source_top)
        execute_process(
          COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
          WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
          RESULT_VARIABLE git_status OUTPUT_VARIABLE commit_time ERROR_QUIET
          OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
          set(LYSTREL_SOURCE_DATE_EPOCH ${commit_time})
        endif()
        # A new commit or checkout configures again, for its date.
        if(EXISTS "${git_dir}/logs/HEAD")
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
        endif()
      endif()
    endif()
  endif()
endif()
if(NOT LYSTREL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not \"${LYSTREL_SOURCE_DATE_EPOCH}\"")
endif()

# string(TIMESTAMP) reads the date from SOURCE_DATE_EPOCH when it is set.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${LYSTREL_SOURCE_DATE_EPOCH})
string(TIMESTAMP LYSTREL_DATE "%Y-%m-%d" UTC)
if(saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()

# Paths of the source and build folders written into objects (debugging
# information, and so the build ID even of a stripped binary) are made
# relative. Debug builds keep them whole, for the debugger.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-ffile-prefix-map=/a=/b LYSTREL_HAVE_FILE_PREFIX_MAP)
if(LYSTREL_HAVE_FILE_PREFIX_MAP)
  # The build folder may lie inside the source folder: it is mapped last,
  # so that it wins for its own files.
  add_compile_options(
    "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
endif()
