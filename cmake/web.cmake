# The web page: the tools themselves compiled to WebAssembly with
# Emscripten,
#
#   emcmake cmake -S . -B build-web && cmake --build build-web
#
# puts the page (its HTML, scripts, style sheet, manifest, icons and service
# worker) and the programs, programs.js/.wasm, in build-web/web, a folder
# that any static web server can serve. Each program is the native tool's
# own code: the same main, the same conversion, the same arguments (the
# page runs `tapelist input.tap output.bas`, say, on an in-memory file
# system, a fresh instance for each run).
if(NOT EMSCRIPTEN)
  return()
endif()

# Nothing native is built here: the tests, benchmark and fuzz target run
# the native build, and the page has its own test in a browser (.ci/web).
set(LYSTREL_TESTS OFF)
set(LYSTREL_BENCH OFF)
set(LYSTREL_FUZZ OFF)

# The page's files are made in web_files under their own names; the last
# step writes the page from them into web_dir, each under a name that
# carries its build.
set(web_dir ${PROJECT_BINARY_DIR}/web)
set(web_files ${PROJECT_BINARY_DIR}/web-files)

# Built for size: the page, its script and the WebAssembly stay small
# enough to load at once on a phone.
set(web_size_option $<$<NOT:$<CONFIG:Debug>>:-Oz>)

# The page's programs, lystrel, tzx2tap, tapelist and tapeview (tapelist's
# listings drawn as the Spectrum draws them), in one binary that runs the
# program its name (argv[0], the page's thisProgram) names: one loader and
# one WebAssembly module for all. Each program's entry point is its own
# source compiled once more, its main named <program>_main; the native
# targets are not built here.
set(web_programs ${lystrel_programs} tapeview)
set_target_properties(${lystrel_programs} PROPERTIES EXCLUDE_FROM_ALL ON)
add_executable(programs src/cli/programs_by_name.cpp)
foreach(program IN LISTS web_programs)
  add_library(${program}_entry OBJECT src/cli/${program}.cpp)
  target_compile_definitions(${program}_entry PRIVATE main=${program}_main)
  target_link_libraries(${program}_entry PRIVATE filter_streams)
  target_link_libraries(programs PRIVATE ${program}_entry)
endforeach()
target_link_libraries(programs PRIVATE spectrum_view)
foreach(library IN ITEMS filter_streams lystrel_convert tzx2tap_convert stored_programs held_images trdos_disks plus3_disks hobeta_files
    tapelist_search spectrum_view microdrive_cartridges memory_snapshots)
  target_compile_options(${library} PRIVATE ${web_size_option})
endforeach()
foreach(target IN ITEMS programs ${web_programs})
  if(NOT target STREQUAL "programs")
    set(target ${target}_entry)
  endif()
  target_compile_options(${target} PRIVATE ${web_size_option} -fno-exceptions -fno-rtti)
endforeach()

# The binary as an ES module exporting createPrograms(), one fresh
# instance per run of main:
# - no run at start-up (the page calls main with the tape's arguments,
#   and names the program in thisProgram);
# - exit() ends the run as on a native system: streams flushed and closed,
#   the status returned by callMain(), the format error's 13 included;
# - the page hands over the compiled WebAssembly, the program's name and
#   the standard streams, nothing else (so none of the other ways in are
#   compiled in);
# - one small memory: a program keeps no more than a FILE and its buffer,
#   and tapelist one block of the tape, one image of up to 1 MiB, and
#   the fixed buffers that a snapshot's pages or a cartridge's files are
#   gathered in.
target_link_options(programs PRIVATE
  ${web_size_option}
  -sENVIRONMENT=web
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sEXPORT_NAME=createPrograms
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=1
  "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]"
  "-sINCOMING_MODULE_JS_API=[instantiateWasm,thisProgram,stdin,stdout,stderr]"
  -sMALLOC=emmalloc
  -sSUPPORT_ERRNO=0
  -sDYNAMIC_EXECUTION=0
  -sTEXTDECODER=2
  -sTOTAL_STACK=65536
  -sINITIAL_MEMORY=1638400)
set_target_properties(programs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_files})

# The link runs Emscripten's JavaScript optimizer under Node.js, with the
# acorn parser that Debian's emscripten takes from node-acorn. Debian's
# Node.js finds Debian's modules by itself; another one (NodeSource's, for
# instance) does not look in their folder, so the link tells it where.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 web_node)
execute_process(COMMAND ${web_node} -e "require('acorn')"
  RESULT_VARIABLE web_node_lacks_acorn OUTPUT_QUIET ERROR_QUIET)
if(web_node_lacks_acorn)
  foreach(modules IN ITEMS /usr/share/nodejs /usr/lib/nodejs)
    if(EXISTS ${modules}/acorn/package.json)
      set(web_node_path ${modules})
      if(DEFINED ENV{NODE_PATH})
        string(APPEND web_node_path ":$ENV{NODE_PATH}")
      endif()
      set_property(TARGET programs PROPERTY CXX_LINKER_LAUNCHER
        ${CMAKE_COMMAND} -E env NODE_PATH=${web_node_path})
      break()
    endif()
  endforeach()
endif()

# The page's own files, and the plain-words explanations of the format
# errors, taken from the README's table at build time so that the page and
# the README say the same.
set(web_source_dir ${PROJECT_SOURCE_DIR}/web)
configure_file(${web_source_dir}/index.html ${web_files}/index.html @ONLY)
foreach(file IN ITEMS page.js zip.js screen.js style.css manifest.webmanifest)
  configure_file(${web_source_dir}/${file} ${web_files}/${file} COPYONLY)
endforeach()
add_custom_command(
  OUTPUT ${web_files}/explanations.js
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
          -DOUTPUT=${web_files}/explanations.js
          -P ${PROJECT_SOURCE_DIR}/cmake/web_explanations.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/web_explanations.cmake
  COMMENT "Taking the format errors' explanations from README.md"
  VERBATIM)

# The icons the manifest names, drawn by a script of the page (an ES
# module, as web/package.json tells Node.js, like zip.js, which it imports).
set(web_icons ${web_files}/icon.svg ${web_files}/icon-192.png ${web_files}/icon-512.png)
add_custom_command(
  OUTPUT ${web_icons}
  COMMAND ${web_node} ${web_source_dir}/make_icons.mjs ${web_files}
  DEPENDS ${web_source_dir}/make_icons.mjs ${web_source_dir}/zip.js ${web_source_dir}/package.json
  COMMENT "Drawing the page's icons"
  VERBATIM)

# The page, written last from the files above: each under a name that
# carries the build (a hash of them all), index.html and the manifest
# naming them so, and the service worker that keeps them; written again
# whenever any of them changes.
add_custom_command(
  OUTPUT ${web_dir}/service-worker.js ${web_dir}/index.html
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${web_dir} -DFILES=${web_files}
          -P ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake ${web_source_dir}/service-worker.js
          ${web_files}/explanations.js ${web_icons} programs ${web_files}/index.html
          ${web_source_dir}/page.js ${web_source_dir}/zip.js ${web_source_dir}/screen.js
          ${web_source_dir}/style.css ${web_source_dir}/manifest.webmanifest
  COMMENT "Writing the page, its files named by its build, and its service worker"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${web_dir}/service-worker.js)
