# The release of a Windows build: `cpack -G ZIP` in the build folder makes
# lystrel-VERSION-win64.zip, whose folder holds lystrel.exe, README.md,
# LICENSE.txt and the manual as plain text, lystrel.txt, side by side.
install(TARGETS lystrel RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)

# The manual page rendered as text, 80 columns wide, without the
# overstrikes and escapes of bold and underlined words. Only the archive
# needs groff: without it the build and the tests go on, and making the
# archive (or installing) fails, saying why.
find_program(LYSTREL_GROFF groff)
if(LYSTREL_GROFF)
  add_custom_command(OUTPUT lystrel.txt
    COMMAND ${LYSTREL_GROFF} -man -Tascii -P-cbou -rLL=80n ${PROJECT_BINARY_DIR}/lystrel.1 > lystrel.txt
    DEPENDS ${PROJECT_BINARY_DIR}/lystrel.1
    COMMENT "Rendering the manual as plain text")
  add_custom_target(manual_text ALL DEPENDS lystrel.txt)
  install(FILES ${PROJECT_BINARY_DIR}/lystrel.txt DESTINATION .)
else()
  install(CODE [[message(FATAL_ERROR "The release archive holds the manual as plain text, rendered by groff, which was not found when the build was configured: install groff (Debian: apt-get install groff-base) and configure again.")]])
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGING_INSTALL_PREFIX "")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
