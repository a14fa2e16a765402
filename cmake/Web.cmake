# The web page: the game's libraries with the browser's console, built by
# Debian's emscripten into a static site in site/ (make web).
#   site/index.html, page scripts   from web/
#   site/triovang.js, triovang.wasm the program
#   site/triovang-tones.wasm        the tone synthesiser for the audio worklet
#   site/TRIOVANG.HS                the delivered score file, stored on a first visit
#   site/program.js                 the numbers and names the page shares with the program,
#                                   made from the program's headers
#   site/service-worker.js          the page offline: the site's files under this build's version
set(TRIOVANG_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# emcc's linker runs node scripts that need Debian's node modules, which a node
# from another package source does not look for on its own.
if(EXISTS /usr/share/nodejs)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The browser's console and the score store in the browser's storage: with the
# page's sound (console/web/worklet, built apart below) the only code that calls the page.
add_library(triovang_web_console STATIC)
triovang_layer(triovang_web_console console/web LINKS triovang_console)
add_library(triovang_web_scores STATIC)
triovang_layer(triovang_web_scores scores/web LINKS triovang_scores)

# The replays in the browser's storage.
add_library(triovang_web_replays STATIC)
triovang_layer(triovang_web_replays replay/web LINKS triovang_replay)

# The world table of the server that served the page, when it keeps one.
add_library(triovang_web_world STATIC)
triovang_layer(triovang_web_world world/web LINKS triovang_game)

add_executable(triovang_web src/main_web.cpp)
target_link_libraries(triovang_web PRIVATE triovang_shell triovang_web_console triovang_web_scores
                      triovang_web_replays triovang_web_world)
set_target_properties(triovang_web PROPERTIES OUTPUT_NAME triovang SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${TRIOVANG_SITE_DIR})
# Asyncify turns the page's sleeps into returns to the browser's event loop;
# its stack holds the program's call stack while it sleeps.
target_link_options(triovang_web PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
    -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createTriovang -sENVIRONMENT=web
    -sINITIAL_MEMORY=16777216 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0)

# The synthesiser on its own, for the audio worklet: no runtime, no imports it needs.
# The worklet's entry points are a library of their own (objects, so that the exports
# no call reaches are kept), built with the desktop's synthesiser and tone queue.
add_library(triovang_web_worklet OBJECT)
triovang_layer(triovang_web_worklet console/web/worklet)
target_include_directories(triovang_web_worklet PRIVATE
    $<TARGET_PROPERTY:triovang_console,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(triovang_web_worklet PRIVATE -fno-exceptions)
add_executable(triovang_tones src/console/ToneSynth.cpp src/console/ToneQueue.cpp)
target_link_libraries(triovang_tones PRIVATE triovang_web_worklet)
target_include_directories(triovang_tones PRIVATE
    $<TARGET_PROPERTY:triovang_console,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(triovang_tones PRIVATE -fno-exceptions)
target_link_options(triovang_tones PRIVATE -fno-exceptions -sDISABLE_EXCEPTION_CATCHING=1
                    -sSTANDALONE_WASM --no-entry
                    -sINITIAL_MEMORY=1048576 -sTOTAL_STACK=65536)
set_target_properties(triovang_tones PROPERTIES OUTPUT_NAME triovang-tones SUFFIX .wasm
                      RUNTIME_OUTPUT_DIRECTORY ${TRIOVANG_SITE_DIR})

# The numbers and names the page shares with the program, written for the page by a
# small program built from the same headers and run with node at build time.
find_program(TRIOVANG_NODE node REQUIRED)
add_executable(triovang_page_constants)
triovang_layer(triovang_page_constants console/web/constants LINKS triovang_web_console)
target_link_options(triovang_page_constants PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0)
# A CommonJS script, whatever package.json around the build says of .js files.
set_target_properties(triovang_page_constants PROPERTIES SUFFIX .cjs)
# The score storage's part comes from its own headers, added by a program of its own.
add_executable(triovang_storage_constants)
triovang_layer(triovang_storage_constants scores/web/constants LINKS triovang_web_scores)
target_link_options(triovang_storage_constants PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0)
set_target_properties(triovang_storage_constants PROPERTIES SUFFIX .cjs)
# And the world table's part from its own.
add_executable(triovang_world_constants)
triovang_layer(triovang_world_constants world/web/constants LINKS triovang_web_world)
target_link_options(triovang_world_constants PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0)
set_target_properties(triovang_world_constants PROPERTIES SUFFIX .cjs)
add_custom_command(OUTPUT ${TRIOVANG_SITE_DIR}/program.js
                   COMMAND ${TRIOVANG_NODE} $<TARGET_FILE:triovang_page_constants>
                           ${TRIOVANG_SITE_DIR}/program.js
                   COMMAND ${TRIOVANG_NODE} $<TARGET_FILE:triovang_storage_constants>
                           ${TRIOVANG_SITE_DIR}/program.js
                   COMMAND ${TRIOVANG_NODE} $<TARGET_FILE:triovang_world_constants>
                           ${TRIOVANG_SITE_DIR}/program.js
                   DEPENDS triovang_page_constants triovang_storage_constants
                           triovang_world_constants VERBATIM)

# The page's own files and the delivered score file.
file(GLOB TRIOVANG_PAGE_FILES CONFIGURE_DEPENDS web/*.html web/*.js web/*.css web/*.webmanifest)
file(GLOB TRIOVANG_ICON_FILES CONFIGURE_DEPENDS web/icons/*)
set(TRIOVANG_SITE_FILES)
set(TRIOVANG_SITE_NAMES program.js triovang.js triovang.wasm triovang-tones.wasm)
foreach(source ${TRIOVANG_PAGE_FILES} ${TRIOVANG_ICON_FILES} ${CMAKE_SOURCE_DIR}/data/TRIOVANG.HS)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/web ${source})
    if(name MATCHES "^\\.\\.")
        get_filename_component(name ${source} NAME)
    endif()
    add_custom_command(OUTPUT ${TRIOVANG_SITE_DIR}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TRIOVANG_SITE_DIR}/${name}
                       DEPENDS ${source} VERBATIM)
    list(APPEND TRIOVANG_SITE_FILES ${TRIOVANG_SITE_DIR}/${name})
    list(APPEND TRIOVANG_SITE_NAMES ${name})
endforeach()

# The service worker keeps every other file of the site, under a version made from them all.
list(JOIN TRIOVANG_SITE_NAMES "|" TRIOVANG_SITE_LIST)
add_custom_command(OUTPUT ${TRIOVANG_SITE_DIR}/service-worker.js
                   COMMAND ${CMAKE_COMMAND} -DSITE=${TRIOVANG_SITE_DIR} "-DFILES=${TRIOVANG_SITE_LIST}"
                           -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js.in
                           -DOUTPUT=${TRIOVANG_SITE_DIR}/service-worker.js
                           -P ${CMAKE_SOURCE_DIR}/cmake/ServiceWorker.cmake
                   DEPENDS ${TRIOVANG_SITE_FILES} ${TRIOVANG_SITE_DIR}/program.js triovang_web triovang_tones
                           ${CMAKE_SOURCE_DIR}/web/service-worker.js.in ${CMAKE_SOURCE_DIR}/cmake/ServiceWorker.cmake
                   VERBATIM)
add_custom_target(triovang_site ALL DEPENDS ${TRIOVANG_SITE_FILES} ${TRIOVANG_SITE_DIR}/program.js
                  ${TRIOVANG_SITE_DIR}/service-worker.js)
