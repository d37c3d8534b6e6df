# Writes the page's service worker into the built page, and marks the
# page's build in index.html:
#
#   cmake -DWEB_DIR=build-web/web [-DINDEX=<index.html to start from>] -P cmake/web_service_worker.cmake
#
# The build is a hash of the names and contents of every other file in
# WEB_DIR. web/service-worker.js is filled in with the list of the files
# and a cache named after the build, so that a build in which any file
# changed gets a worker and a cache of its own. index.html's references to
# the page's files ("page.js", "style.css", ...) get the build as their
# query ("page.js?build=..."), by which the worker answers each load from
# one build's cache. index.html is taken from INDEX where given (the
# build's own, as configured), else from WEB_DIR, with any build an
# earlier run marked in it taken out first; so a second run on a page
# changes nothing, and a run on a changed copy marks the copy's build.
cmake_minimum_required(VERSION 3.16)

if(NOT WEB_DIR)
  message(FATAL_ERROR "Use: cmake -DWEB_DIR=<built page folder> [-DINDEX=<index.html>] -P web_service_worker.cmake")
endif()

get_filename_component(WEB_DIR ${WEB_DIR} ABSOLUTE)
if(NOT INDEX)
  set(INDEX ${WEB_DIR}/index.html)
endif()
if(NOT EXISTS ${INDEX})
  message(FATAL_ERROR "${INDEX}: no index.html, so not a built page")
endif()
set(worker service-worker.js)
file(GLOB files LIST_DIRECTORIES FALSE RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(REMOVE_ITEM files ${worker} index.html)
list(SORT files)

# index.html as it is before any build is marked in it (only this script
# writes such a mark).
file(READ ${INDEX} index)
string(REGEX REPLACE "\\?build=[0-9a-f]+\"" "\"" index "${index}")

set(digests "")
set(page_files "  'index.html',\n")
string(SHA256 digest "${index}")
string(APPEND digests "${digest}  index.html\n")
foreach(file IN LISTS files)
  file(SHA256 ${WEB_DIR}/${file} digest)
  string(APPEND digests "${digest}  ${file}\n")
  string(APPEND page_files "  '${file}',\n")
endforeach()
string(SHA256 cache_hash "${digests}")
string(SUBSTRING ${cache_hash} 0 16 cache_hash)

foreach(file IN LISTS files)
  string(REPLACE "." "\\." file_pattern "${file}")
  string(REGEX REPLACE "\"${file_pattern}\"" "\"${file}?build=${cache_hash}\"" index "${index}")
endforeach()
file(WRITE ${WEB_DIR}/index.html "${index}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../web/${worker} ${WEB_DIR}/${worker} @ONLY)
