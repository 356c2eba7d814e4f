# What em++ links (included from src/CMakeLists.txt).
#   binday_headless.js  the headless game for node, reading the machine's files
#                       directly, so that the same scenarios run as on the desktop
add_executable(binday_headless app/main.cpp)
target_link_libraries(binday_headless PRIVATE binday_objects)
target_link_options(binday_headless PRIVATE
  -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/app/node/environment.js)
set_property(TARGET binday_headless APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/node/environment.js)
