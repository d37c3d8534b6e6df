# Writes the README of the Windows release archive: README.md as it is, but
# for its links to files of the source, which the archive does not hold. A
# link to LICENSE leads to LICENSE.txt, the archive's copy; any other link
# to a file of the source becomes its text alone, and an image from the
# source, a paragraph of its own, is left out. Links within the README and
# to web addresses stay as they are.
#
#   cmake -DREADME=<README.md> -DOUTPUT=<README.md of the archive> -P release_readme.cmake

file(READ ${README} text)
string(REGEX MATCHALL "!?\\[[^]]*\\]\\([^)]*\\)" links "${text}")
foreach(link IN LISTS links)
  if(NOT link MATCHES "^(!?)\\[([^]]*)\\]\\(([^)#]*)(#[^)]*)?\\)$")
    message(FATAL_ERROR "Cannot read the README's link ${link}")
  endif()
  set(image "${CMAKE_MATCH_1}")
  set(link_text "${CMAKE_MATCH_2}")
  set(file "${CMAKE_MATCH_3}")
  set(anchor "${CMAKE_MATCH_4}")
  # A link within the README, or a web address.
  if(file STREQUAL "" OR file MATCHES ":")
    continue()
  endif()
  if(file STREQUAL "LICENSE")
    string(REPLACE "${link}" "[${link_text}](LICENSE.txt${anchor})" text "${text}")
  elseif(image)
    string(REPLACE "${link}\n\n" "" text "${text}")
    string(REPLACE "${link}" "" text "${text}")
  else()
    string(REPLACE "${link}" "${link_text}" text "${text}")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
