# Writes the built page: every file that a build can change gets the
# build in its name, and the service worker is written to keep them:
#
#   cmake -DWEB_DIR=build-web/web [-DFILES=<folder of the page's files>] -P cmake/web_service_worker.cmake
#
# The build is a hash of the names and contents of the page's files. Each
# of them but index.html, manifest.webmanifest and service-worker.js,
# which keep their names, is written as NAME.BUILD.EXT (page.js as
# page.91cc86a1f737947b.js), and index.html's and the manifest's
# references to them ("page.js", "icon-192.png") name them so. A server
# can then never answer one build's name with another build's bytes.
# web/service-worker.js is filled in with the list of the files and the
# build, the name of its cache, so that a build in which any file changed
# gets a worker and a cache of its own.
#
# The files are taken from FILES where given (the build's own, as built),
# and WEB_DIR is made to hold the page and nothing else; else from WEB_DIR
# itself, with the build that an earlier run put in their names and in
# index.html and the manifest taken out first. So a second run on a page
# changes nothing, and a run on a changed copy gives the copy its build.
cmake_minimum_required(VERSION 3.16)

if(NOT WEB_DIR)
  message(FATAL_ERROR "Use: cmake -DWEB_DIR=<built page folder> [-DFILES=<page's files>] -P web_service_worker.cmake")
endif()

get_filename_component(WEB_DIR ${WEB_DIR} ABSOLUTE)
if(FILES)
  get_filename_component(FILES ${FILES} ABSOLUTE)
else()
  set(FILES ${WEB_DIR})
endif()
if(NOT EXISTS ${FILES}/index.html)
  message(FATAL_ERROR "${FILES}: no index.html, so not a built page")
endif()
set(worker service-worker.js)
# The files that refer to the others by name, and keep their own names.
set(referring index.html manifest.webmanifest)
# A build in a name: 16 hexadecimal digits before the extension.
string(REPEAT "[0-9a-f]" 16 build_digits)
set(build_mark "\\.${build_digits}(\\.[^.]+)$")

# Each file as found (`found`) and under its name with no build in it
# (`plain`), in the order of the plain names.
file(GLOB found_files LIST_DIRECTORIES FALSE RELATIVE ${FILES} ${FILES}/*)
list(REMOVE_ITEM found_files ${worker})
set(plain_files "")
foreach(found IN LISTS found_files)
  string(REGEX REPLACE "${build_mark}" "\\1" plain "${found}")
  if(DEFINED found_${plain})
    message(FATAL_ERROR "${FILES}: both ${found_${plain}} and ${found} are ${plain}")
  endif()
  set(found_${plain} ${found})
  list(APPEND plain_files ${plain})
endforeach()
list(SORT plain_files)
set(marked_files ${plain_files})
list(REMOVE_ITEM marked_files ${referring})

# index.html and the manifest as they are before any build is marked in
# them (only this script writes such a mark).
foreach(file IN LISTS referring)
  file(READ ${FILES}/${file} text_${file})
  foreach(plain IN LISTS marked_files)
    string(REGEX REPLACE "\\.([^.]+)$" "" stem "${plain}")
    string(REGEX REPLACE "^.*\\." "" extension "${plain}")
    string(REGEX REPLACE "\"${stem}\\.${build_digits}\\.${extension}\"" "\"${plain}\"" text_${file} "${text_${file}}")
  endforeach()
endforeach()

set(digests "")
foreach(plain IN LISTS plain_files)
  if(plain IN_LIST referring)
    string(SHA256 digest "${text_${plain}}")
  else()
    file(SHA256 ${FILES}/${found_${plain}} digest)
  endif()
  string(APPEND digests "${digest}  ${plain}\n")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 build)

# The page written: from FILES into a WEB_DIR that holds nothing else, or
# renamed in place.
if(NOT FILES STREQUAL WEB_DIR)
  file(GLOB old_files LIST_DIRECTORIES FALSE ${WEB_DIR}/*)
  if(old_files)
    file(REMOVE ${old_files})
  endif()
endif()
set(page_files "")
foreach(plain IN LISTS plain_files)
  if(plain IN_LIST referring)
    set(named ${plain})
  else()
    string(REGEX REPLACE "(\\.[^.]+)$" ".${build}\\1" named "${plain}")
    if(FILES STREQUAL WEB_DIR)
      if(NOT found_${plain} STREQUAL named)
        file(RENAME ${WEB_DIR}/${found_${plain}} ${WEB_DIR}/${named})
      endif()
    else()
      configure_file(${FILES}/${plain} ${WEB_DIR}/${named} COPYONLY)
    endif()
    foreach(file IN LISTS referring)
      string(REPLACE "\"${plain}\"" "\"${named}\"" text_${file} "${text_${file}}")
    endforeach()
  endif()
  string(APPEND page_files "  '${named}',\n")
endforeach()
foreach(file IN LISTS referring)
  file(WRITE ${WEB_DIR}/${file} "${text_${file}}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/../web/${worker} ${WEB_DIR}/${worker} @ONLY)
