# The release of a Windows build: `cpack -G ZIP` in the build folder makes
# lystrel-VERSION-win64.zip, whose folder holds each program (lystrel.exe,
# tzx2tap.exe, tapelist.exe), README.md, LICENSE.txt and each program's
# manual as plain text (lystrel.txt, tzx2tap.txt, tapelist.txt), side by
# side.
install(TARGETS ${lystrel_programs} RUNTIME DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)

# The archive's README is the project's, its links to files of the source
# that the archive does not hold made plain text (see the script), so that
# every link of it leads somewhere in the archive.
set(release_readme ${PROJECT_BINARY_DIR}/release/README.md)
add_custom_command(OUTPUT ${release_readme}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${release_readme}
          -P ${CMAKE_CURRENT_LIST_DIR}/release_readme.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/release_readme.cmake
  COMMENT "Making the release archive's README"
  VERBATIM)
add_custom_target(release_readme ALL DEPENDS ${release_readme})
install(FILES ${release_readme} DESTINATION .)

# The manual pages rendered as text, 80 columns wide, without the
# overstrikes and escapes of bold and underlined words. Only the archive
# needs groff: without it the build and the tests go on, and making the
# archive (or installing) fails, saying why.
find_program(LYSTREL_GROFF groff)
if(LYSTREL_GROFF)
  set(manual_texts)
  foreach(program IN LISTS lystrel_programs)
    add_custom_command(OUTPUT ${program}.txt
      COMMAND ${LYSTREL_GROFF} -man -Tascii -P-cbou -rLL=80n ${PROJECT_BINARY_DIR}/${program}.1 > ${program}.txt
      DEPENDS ${PROJECT_BINARY_DIR}/${program}.1
      COMMENT "Rendering the manual of ${program} as plain text")
    list(APPEND manual_texts ${PROJECT_BINARY_DIR}/${program}.txt)
  endforeach()
  add_custom_target(manual_text ALL DEPENDS ${manual_texts})
  install(FILES ${manual_texts} DESTINATION .)
else()
  install(CODE [[message(FATAL_ERROR "The release archive holds the manuals as plain text, rendered by groff, which was not found when the build was configured: install groff (Debian: apt-get install groff-base) and configure again.")]])
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGING_INSTALL_PREFIX "")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
