# Writes the page's service worker into the built page:
#
#   cmake -DWEB_DIR=build-web/web -P cmake/web_service_worker.cmake
#
# from web/service-worker.js, with the list of the page's files (every
# other file in WEB_DIR) and a cache name made from their names and
# contents, so that a build in which any file changed gets a worker and a
# cache of its own.
cmake_minimum_required(VERSION 3.16)

if(NOT WEB_DIR)
  message(FATAL_ERROR "Use: cmake -DWEB_DIR=<built page folder> -P web_service_worker.cmake")
endif()

get_filename_component(WEB_DIR ${WEB_DIR} ABSOLUTE)
set(worker service-worker.js)
file(GLOB files LIST_DIRECTORIES FALSE RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(REMOVE_ITEM files ${worker})
list(SORT files)
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "${WEB_DIR}: no index.html, so not a built page")
endif()

set(digests "")
set(page_files "")
foreach(file IN LISTS files)
  file(SHA256 ${WEB_DIR}/${file} digest)
  string(APPEND digests "${digest}  ${file}\n")
  string(APPEND page_files "  '${file}',\n")
endforeach()
string(SHA256 cache_hash "${digests}")
string(SUBSTRING ${cache_hash} 0 16 cache_hash)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../web/${worker} ${WEB_DIR}/${worker} @ONLY)
