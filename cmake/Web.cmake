# The web page: the game's libraries with the browser's console, built by
# Debian's emscripten into a static site in site/ (make web).
#   site/index.html, page scripts   from web/
#   site/triovang.js, triovang.wasm the program
#   site/triovang-tones.wasm        the tone synthesiser for the audio worklet
#   site/TRIOVANG.HS                the delivered score file, stored on a first visit
set(TRIOVANG_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# emcc's linker runs node scripts that need Debian's node modules, which a node
# from another package source does not look for on its own.
if(EXISTS /usr/share/nodejs)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The browser's console and the score file's storage: with the page's sound
# (ToneWorklet.cpp, built apart below) the only code that calls the page.
add_library(triovang_web_console STATIC)
triovang_layer(triovang_web_console console/web LINKS triovang_console)
get_target_property(TRIOVANG_WEB_CONSOLE_SOURCES triovang_web_console SOURCES)
list(FILTER TRIOVANG_WEB_CONSOLE_SOURCES EXCLUDE REGEX "/ToneWorklet\\.cpp$")
set_property(TARGET triovang_web_console PROPERTY SOURCES ${TRIOVANG_WEB_CONSOLE_SOURCES})
add_library(triovang_web_scores STATIC)
triovang_layer(triovang_web_scores scores/web LINKS triovang_scores)

add_executable(triovang_web src/main_web.cpp)
target_link_libraries(triovang_web PRIVATE triovang_shell triovang_web_console triovang_web_scores)
set_target_properties(triovang_web PROPERTIES OUTPUT_NAME triovang SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${TRIOVANG_SITE_DIR})
# Asyncify turns the page's sleeps into returns to the browser's event loop;
# its stack holds the program's call stack while it sleeps.
target_link_options(triovang_web PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
    -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createTriovang -sENVIRONMENT=web
    -sINITIAL_MEMORY=16777216 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0)

# The synthesiser on its own, for the audio worklet: no runtime, no imports it needs.
add_executable(triovang_tones src/console/web/ToneWorklet.cpp src/console/ToneSynth.cpp
               src/console/ToneQueue.cpp)
target_include_directories(triovang_tones PRIVATE
    $<TARGET_PROPERTY:triovang_web_console,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:triovang_console,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(triovang_tones PRIVATE -fno-exceptions)
target_link_options(triovang_tones PRIVATE -fno-exceptions -sDISABLE_EXCEPTION_CATCHING=1
                    -sSTANDALONE_WASM --no-entry
                    -sINITIAL_MEMORY=1048576 -sTOTAL_STACK=65536)
set_target_properties(triovang_tones PROPERTIES OUTPUT_NAME triovang-tones SUFFIX .wasm
                      RUNTIME_OUTPUT_DIRECTORY ${TRIOVANG_SITE_DIR})

# The page's own files and the delivered score file.
file(GLOB TRIOVANG_PAGE_FILES CONFIGURE_DEPENDS web/*.html web/*.js web/*.css)
set(TRIOVANG_SITE_FILES)
foreach(source ${TRIOVANG_PAGE_FILES} ${CMAKE_SOURCE_DIR}/data/TRIOVANG.HS)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${TRIOVANG_SITE_DIR}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TRIOVANG_SITE_DIR}/${name}
                       DEPENDS ${source} VERBATIM)
    list(APPEND TRIOVANG_SITE_FILES ${TRIOVANG_SITE_DIR}/${name})
endforeach()
add_custom_target(triovang_site ALL DEPENDS ${TRIOVANG_SITE_FILES} triovang_web triovang_tones)
