# The libraries of the build when em++ compiles it (scripts/web.sh): Debian's
# header-only packages come in through a folder of links to their headers,
# since adding /usr/include itself would put the machine's libc in front of
# emscripten's; Bullet is compiled from Debian's source package.
set(BINDAY_BULLET_SOURCE "" CACHE PATH "Bullet's source tree (apt-get source bullet), for builds with em++")
if(NOT EXISTS "${BINDAY_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "binday: set BINDAY_BULLET_SOURCE to Bullet's source tree (scripts/web.sh fetches it)")
endif()

set(header_links ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${header_links})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "binday: /usr/include/${dir} is missing (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${header_links}/${dir} SYMBOLIC)
endforeach()

add_library(debian_headers INTERFACE)
target_include_directories(debian_headers SYSTEM INTERFACE ${header_links})
add_library(nlohmann_json::nlohmann_json ALIAS debian_headers)
add_library(glm::glm ALIAS debian_headers)
# No threads in this build: the store writes on the main thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Bullet's own one-file-per-library sources, as the single-precision build
# Debian ships; its thread pools are left out like everything else's.
set(bullet ${BINDAY_BULLET_SOURCE}/src)
add_library(bullet_wasm STATIC
  ${bullet}/btLinearMathAll.cpp ${bullet}/btBulletCollisionAll.cpp ${bullet}/btBulletDynamicsAll.cpp)
target_include_directories(bullet_wasm SYSTEM PUBLIC ${bullet})
target_compile_options(bullet_wasm PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS bullet_wasm)
