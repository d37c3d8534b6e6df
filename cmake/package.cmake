# Installing lystrel, tzx2tap and tapelist (the programs of
# lystrel_programs), in one of two ways that are never to be mixed on one
# machine:
#
#   cmake --install build --prefix /usr/local
#       the programs, their manual pages and the example tapes under the
#       prefix; the build folder's install_manifest.txt names what was
#       installed, for the uninstall
#   cpack -G DEB, in the build folder
#       a Debian package, installed and removed by apt or dpkg, which also
#       carries the copyright file and the changelog Debian asks for
#
# cpack installs the package's files into a folder of its own through the
# install components named in CPACK_INSTALL_CMAKE_PROJECTS, so that it
# writes their lists as install_manifest_<component>.txt and never
# overwrites the install_manifest.txt of an install under a prefix.
#
#   tool     the programs (both ways)
#   examples the example tapes, disks and archive that the manual pages'
#            examples use, in share/doc/lystrel/examples (both ways)
#   manual   the manual pages as they are (cmake --install only)
#   debian   the package's manual pages, compressed, its copyright file and
#            changelog (the package only)
#
# An install rule without one of these components is not in the package.
#
# LYSTREL_PACKAGE_CONTACT names the package's maintainer. The package is
# made reproducible: the same commit and SOURCE_DATE_EPOCH (see
# reproducible.cmake) give the same bytes, whatever folder it was built in.

include(GNUInstallDirs)

set(LYSTREL_PACKAGE_CONTACT "lystrel developers <developers@lystrel.invalid>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\": whoever builds the package to hand it out")
if(NOT LYSTREL_PACKAGE_CONTACT MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<> ]+>$")
  message(FATAL_ERROR "LYSTREL_PACKAGE_CONTACT must read \"Name <address>\", not \"${LYSTREL_PACKAGE_CONTACT}\"")
endif()

set(manual_pages "")
foreach(program IN LISTS lystrel_programs)
  configure_file(man/${program}.1.in ${program}.1 @ONLY)
  list(APPEND manual_pages ${program}.1)
endforeach()

# A Windows build is released as a ZIP archive instead: see the file.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_release.cmake)
  include(CPack)
  return()
endif()

install(TARGETS ${lystrel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  # Stripping, as cpack and cmake --install --strip do, also drops the
  # compiler's notes that the programs do not need, as Debian's own
  # packages do (strip has left the .note.* sections the loader reads).
  foreach(program IN LISTS lystrel_programs)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
          RESULT_VARIABLE strip_status)
        if(NOT strip_status EQUAL 0)
          message(FATAL_ERROR \"could not strip the notes from ${program}\")
        endif()
      endif()" COMPONENT tool)
  endforeach()
endif()
list(TRANSFORM manual_pages PREPEND ${PROJECT_BINARY_DIR}/ OUTPUT_VARIABLE built_manual_pages)
install(FILES ${built_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
install(FILES examples/hello.tap examples/lessons.tap examples/maze.tap examples/maze.tzx examples/vault.tap
  examples/programs.trd examples/programs.scl examples/programs.zip examples/vault.hobeta examples/programs.mdr
  examples/vault.z80 examples/programs.dsk
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT examples)

# The package's own files, in package/ of the build folder.
find_program(LYSTREL_GZIP gzip)
if(NOT LYSTREL_GZIP)
  message(STATUS "gzip not found: no Debian package")
  return()
endif()

# The changelog's latest entry must be this version.
file(STRINGS package/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^lystrel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "package/changelog does not start with an entry for version ${PROJECT_VERSION}")
endif()

# The copyright file in Debian's machine-readable format, its licence text
# the one of LICENSE.
file(READ LICENSE licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE is not the MIT licence text this build expects")
endif()
set(lystrel_copyright "${CMAKE_MATCH_1}")
string(REPLACE "\n" "\n " lystrel_licence_text " ${CMAKE_MATCH_2}")
string(REPLACE "\n \n" "\n .\n" lystrel_licence_text "${lystrel_licence_text}")
configure_file(package/copyright.in package/copyright @ONLY)

# gzip -n keeps the file's name and time out of the compressed file.
set(package_dir ${PROJECT_BINARY_DIR}/package)
set(package_manual_pages "")
set(compressed_manual_pages "")
foreach(page IN LISTS manual_pages)
  configure_file(${PROJECT_BINARY_DIR}/${page} package/${page} COPYONLY)
  list(APPEND package_manual_pages ${package_dir}/${page})
  list(APPEND compressed_manual_pages ${package_dir}/${page}.gz)
endforeach()
configure_file(package/changelog package/changelog COPYONLY)
add_custom_command(
  OUTPUT ${compressed_manual_pages} ${package_dir}/changelog.gz
  COMMAND ${LYSTREL_GZIP} -9nkf ${manual_pages} changelog
  DEPENDS ${package_manual_pages} ${package_dir}/changelog
  WORKING_DIRECTORY ${package_dir}
  COMMENT "Compressing the package's manual pages and changelog"
  VERBATIM)
add_custom_target(lystrel_package_files ALL
  DEPENDS ${compressed_manual_pages} ${package_dir}/changelog.gz)

install(FILES ${compressed_manual_pages}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${package_dir}/copyright ${package_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lystrel COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};lystrel;tool;/"
  "${PROJECT_BINARY_DIR};lystrel;examples;/"
  "${PROJECT_BINARY_DIR};lystrel;debian;/")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lystrel)
set(CPACK_PACKAGE_VENDOR "the lystrel developers")
set(CPACK_PACKAGE_CONTACT "${LYSTREL_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LYSTREL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the BASIC programs of ZX Spectrum tapes, disks and snapshots")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tapelist lists every BASIC program saved in a ZX Spectrum tape image, TAP
or TZX, in tape order: a loader and the program it loads, or the lessons
of a covertape, one after the other. It lists every BASIC file of a disk
image too, TR-DOS (TRD or SCL) or +3 (DSK), of a Hobeta file and of a
Microdrive cartridge image (MDR), and the program held in a memory
snapshot (SNA, Z80 or SLT). Each program is listed as it is stored, as
plain text: line numbers in five columns, keywords spelled out, numbers as
typed, and control codes, block graphics and user-defined graphics as
short hexadecimal escapes; its autostart line and what was saved after its
lines, its variables among them, are comment lines. Old tapes, disks and
snapshots can then be read, compared, archived and searched with ordinary
text tools.

lystrel lists the BASIC program that a TAP tape image starts with, and
where the tape starts with anything else, stops with a message that says
what it starts with.

tzx2tap turns a TZX tape image, the form most archived tapes are kept in,
into the TAP image of its data blocks: standard speed, turbo speed and pure
data blocks are kept as stored, and each block that a TAP image cannot
carry (a recording of the tape's sound, say) is named on standard error.

All three work as Unix filters: the tape or image comes from a file or
standard input, the output goes to a file or standard output, and each
failure is one line on standard error with an exit status of its own. The
example tapes, disks, cartridge, snapshot and archive that the manual
pages use are in /usr/share/doc/lystrel/examples.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Read by cpack when it runs: the file times in the package come from
# SOURCE_DATE_EPOCH, the configured one unless cpack's caller sets another.
set(CPACK_LYSTREL_SOURCE_DATE_EPOCH ${LYSTREL_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake)
include(CPack)
