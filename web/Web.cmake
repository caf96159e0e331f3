# The browser build (emscripten, WebGL 2): the same engine, game and app sources as the desktop, linked into
# walkers.js + walkers.wasm with the assets as one preloaded package, or, for the playable advert, into one
# self-contained HTML file. SDL2, SDL2_mixer and Bullet come built for the browser from WALKERS_WEB_DEPS
# (scripts/build-web.sh); the header-only libraries are Debian's.

option(WALKERS_WEB_AD "The playable advert: the first three levels, no adverts or analytics, one HTML file" OFF)
set(WALKERS_WEB_DEPS "$ENV{WALKERS_WEB_DEPS}" CACHE PATH "SDL2, SDL2_mixer and Bullet installed for the browser")
if(NOT EXISTS "${WALKERS_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No SDL2 for the browser under WALKERS_WEB_DEPS='${WALKERS_WEB_DEPS}': run scripts/build-web.sh")
endif()

# clang 14 warns that its std::experimental coroutines go away in 15; that compiler has <coroutine>.
set(WALKERS_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)
if(WALKERS_WERROR)
  list(APPEND WALKERS_WARNINGS -Werror)
endif()

# Debian's header-only libraries, without the rest of /usr/include (the host's C library must stay out).
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir nlohmann fmt glm stb)
  if(NOT EXISTS ${web_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(web_deps INTERFACE)
target_include_directories(web_deps SYSTEM INTERFACE ${web_include} ${web_include}/stb
  ${WALKERS_WEB_DEPS}/include/SDL2 ${WALKERS_WEB_DEPS}/include/bullet)
target_compile_definitions(web_deps INTERFACE FMT_HEADER_ONLY GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
target_compile_options(web_deps INTERFACE -fexceptions)
target_link_libraries(web_deps INTERFACE
  ${WALKERS_WEB_DEPS}/lib/libSDL2_mixer.a ${WALKERS_WEB_DEPS}/lib/libSDL2.a
  ${WALKERS_WEB_DEPS}/lib/libBulletDynamics.a ${WALKERS_WEB_DEPS}/lib/libBulletCollision.a
  ${WALKERS_WEB_DEPS}/lib/libLinearMath.a)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/progression/*.cpp src/level_run/*.cpp src/interactables/*.cpp
  src/ui/*.cpp src/services/*.cpp src/tools/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
add_executable(walkers ${PLATFORM_SOURCES} ${GAME_SOURCES} src/GameTypes.cpp ${APP_SOURCES}
  web/StbImplementations.cpp web/WebHooks.cpp)
target_include_directories(walkers PRIVATE src app)
target_link_libraries(walkers PRIVATE web_deps)
target_compile_options(walkers PRIVATE ${WALKERS_WARNINGS})
set_source_files_properties(web/StbImplementations.cpp PROPERTIES COMPILE_OPTIONS "-w")
target_compile_definitions(walkers PRIVATE WALKERS_VERSION="${PROJECT_VERSION}" WALKERS_DEFAULT_ASSETS="/assets")

# The assets the page loads: everything the game reads, without the test fixtures and sources, plus the
# DejaVu fonts the desktop takes from the system.
set(pack ${CMAKE_BINARY_DIR}/pack)
add_custom_target(web_assets
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/assets -DDEST=${pack}/assets -DAD=${WALKERS_WEB_AD}
    -P ${CMAKE_SOURCE_DIR}/web/PackAssets.cmake
  BYPRODUCTS ${pack}/assets.stamp
  COMMENT "Packing the assets for the browser")
add_dependencies(walkers web_assets)

set(web_link
  -fexceptions -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_walkers_web_probe,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS -lidbfs.js
  --js-library ${CMAKE_SOURCE_DIR}/web/library_walkers.js
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  # Debian's emcc calls its HTML minifier wrongly (and the page is small).
  -sMINIFY_HTML=0)
set_property(TARGET walkers APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/library_walkers.js ${CMAKE_SOURCE_DIR}/web/shell.html ${pack}/assets.stamp)
if(WALKERS_WEB_AD)
  # One file: the code, the wasm and the assets inside the HTML.
  target_compile_definitions(walkers PRIVATE WALKERS_PLAYABLE_AD=1)
  list(APPEND web_link -Os -sSINGLE_FILE=1 --embed-file ${pack}/assets@/assets)
  target_compile_options(walkers PRIVATE -Os)
else()
  list(APPEND web_link -O2 --preload-file ${pack}/assets@/assets)
  target_compile_options(walkers PRIVATE -O2)
endif()
target_link_options(walkers PRIVATE ${web_link})
set_target_properties(walkers PROPERTIES OUTPUT_NAME index SUFFIX .html)
