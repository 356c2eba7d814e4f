# What em++ links (included from src/CMakeLists.txt).
#   binday_headless.js  the headless game for node, reading the machine's files
#                       directly, so that the same scenarios run as on the desktop
add_executable(binday_headless app/main.cpp)
target_link_libraries(binday_headless PRIVATE binday_objects)
target_link_options(binday_headless PRIVATE
  -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/app/node/environment.js)
set_property(TARGET binday_headless APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/node/environment.js)

#   binday.js, binday.wasm, binday.data, index.html
#                       the game in a browser page: the assets and the font cut
#                       down to the game's characters packaged with it
set(web ${CMAKE_CURRENT_SOURCE_DIR}/backend/web)
set(BINDAY_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "The font the page's subset is cut from")
set(page_font ${CMAKE_BINARY_DIR}/fonts/cjk.ttf)
file(GLOB_RECURSE shown_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/My/lang/* ${PROJECT_SOURCE_DIR}/assets/scenes/*.json)
add_custom_command(OUTPUT ${page_font}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/subset-font.py ${BINDAY_CJK_FONT} ${page_font} ${PROJECT_SOURCE_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/subset-font.py ${shown_texts} ${GAME_SOURCES}
  COMMENT "Cutting the CJK font down to the game's characters")
add_custom_target(page_font DEPENDS ${page_font})
file(GLOB_RECURSE packaged_assets CONFIGURE_DEPENDS ${BINDAY_ASSET_DIR}/*)

file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS backend/web/*.cpp backend/gl/*.cpp app/web_main.cpp)
add_executable(binday ${PAGE_SOURCES})
target_link_libraries(binday PRIVATE binday_objects)
add_dependencies(binday page_font)
# EM_ASM blocks name their arguments $0, $1 ...
target_compile_options(binday PRIVATE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
target_link_options(binday PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_binday_flush,_binday_pref_int -sEXPORTED_RUNTIME_METHODS=ccall -lidbfs.js -lopenal --pre-js ${web}/saves.js
  "SHELL:--preload-file ${BINDAY_ASSET_DIR}@/assets" "SHELL:--preload-file ${page_font}@/fonts/cjk.ttf")
set_property(TARGET binday APPEND PROPERTY LINK_DEPENDS ${web}/saves.js ${page_font} ${packaged_assets})
configure_file(${web}/shell.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
