# The browser build (emscripten, WebGL 2): the same engine, game and app sources as the desktop, linked into
# the page (index.html, index.js, index.wasm, index.data) and, given a store address, the playable advert
# (one self-contained HTML file). SDL2, SDL2_mixer and Bullet come built for the browser from WALKERS_WEB_DEPS
# (scripts/build-web.sh); the header-only libraries are Debian's.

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

# The same libraries as the desktop's (cmake/Libraries.cmake), each seeing only what it links. The page
# and the advert link them; only the two files that know the advert's end card are compiled for each.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(WALKERS_GROUND_DEPS web_deps)
set(WALKERS_PLATFORM_DEPS web_deps)
set(AD_AWARE_SOURCES src/ui/UILevelRoot.cpp src/ui/UIScreenComplete.cpp)
set(WALKERS_OWN_BUILD_SOURCES ${CMAKE_SOURCE_DIR}/src/ui/UILevelRoot.cpp ${CMAKE_SOURCE_DIR}/src/ui/UIScreenComplete.cpp)
include(cmake/Libraries.cmake)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(walkers_play STATIC ${APP_SOURCES})
target_include_directories(walkers_play PUBLIC app)
target_link_libraries(walkers_play PUBLIC walkers_game PRIVATE web_deps)
target_compile_definitions(walkers_play PRIVATE WALKERS_DEFAULT_ASSETS="/assets")
target_compile_options(walkers_play PRIVATE ${WALKERS_WARNINGS})
set_source_files_properties(web/StbImplementations.cpp PROPERTIES COMPILE_OPTIONS "-w")
# Each executable: its main, the advert-aware files, the hooks the page calls and stb's implementations.
function(walkers_web_executable target)
  add_executable(${target} app/main.cpp ${AD_AWARE_SOURCES} web/StbImplementations.cpp web/WebHooks.cpp)
  target_link_libraries(${target} PRIVATE walkers_play)
  target_compile_options(${target} PRIVATE ${WALKERS_WARNINGS})
  target_compile_definitions(${target} PRIVATE WALKERS_VERSION="${PROJECT_VERSION}" WALKERS_DEFAULT_ASSETS="/assets")
endfunction()

# The assets: everything the game reads, without the test fixtures and sources, plus the DejaVu fonts the
# desktop takes from the system; the advert's are its first three levels only.
set(pack ${CMAKE_BINARY_DIR}/pack)
add_custom_target(web_assets
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/assets -DDEST=${pack}/assets -DAD=OFF
    -P ${CMAKE_SOURCE_DIR}/web/PackAssets.cmake
  BYPRODUCTS ${pack}/assets.stamp
  COMMENT "Packing the assets for the browser")

set(web_link
  -fexceptions -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_walkers_web_probe,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS -lidbfs.js
  --js-library ${CMAKE_SOURCE_DIR}/web/library_walkers.js)

# The page: index.html, index.js, index.wasm and index.data (the assets, preloaded).
walkers_web_executable(walkers)
add_dependencies(walkers web_assets)
target_link_options(walkers PRIVATE ${web_link} -O2 --preload-file ${pack}/assets@/assets
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  # Debian's emcc calls its HTML minifier wrongly (and the page is small).
  -sMINIFY_HTML=0)
set_property(TARGET walkers APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/library_walkers.js ${CMAKE_SOURCE_DIR}/web/shell.html ${pack}/assets.stamp)
set_target_properties(walkers PROPERTIES OUTPUT_NAME index SUFFIX .html)
add_custom_command(TARGET walkers POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR} -DWEB=${CMAKE_SOURCE_DIR}/web -P ${CMAKE_SOURCE_DIR}/web/Offline.cmake
  COMMENT "The page's service worker, manifest and icons")

# The playable advert, when the build is given its store address: linked for size into ad/walkers.js and
# ad/walkers.wasm, then packed by web/pack_ad.py with its assets into one HTML file beside build/web.
set(WALKERS_STORE_URL "" CACHE STRING "The store page the advert's end card opens (https://...)")
if(WALKERS_STORE_URL)
  if(NOT WALKERS_STORE_URL MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~+,=:@%/?&#-]*)?$")
    message(FATAL_ERROR "WALKERS_STORE_URL '${WALKERS_STORE_URL}' is not a plain http(s) address")
  endif()
  # Debian's python, which has fontTools (scripts/build-web.sh installs it).
  set(WALKERS_PYTHON /usr/bin/python3 CACHE FILEPATH "The python that packs the advert (with fontTools)")
  set(adpack ${CMAKE_BINARY_DIR}/pack-ad)
  add_custom_target(web_ad_assets
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/assets -DDEST=${adpack}/assets -DAD=ON
      -DSTORE_URL=${WALKERS_STORE_URL} -P ${CMAKE_SOURCE_DIR}/web/PackAssets.cmake
    BYPRODUCTS ${adpack}/assets.stamp
    COMMENT "Packing the advert's assets")
  walkers_web_executable(walkers_ad)
  target_compile_definitions(walkers_ad PRIVATE WALKERS_PLAYABLE_AD=1)
  target_link_options(walkers_ad PRIVATE ${web_link} -Oz)
  set_property(TARGET walkers_ad APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library_walkers.js)
  set_target_properties(walkers_ad PROPERTIES OUTPUT_NAME walkers SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ad)
  cmake_path(GET CMAKE_BINARY_DIR PARENT_PATH build_root)
  set(WALKERS_AD_HTML ${build_root}/web-ad/index.html CACHE FILEPATH "Where the advert's one file is written")
  add_custom_command(OUTPUT ${WALKERS_AD_HTML}
    COMMAND ${WALKERS_PYTHON} ${CMAKE_SOURCE_DIR}/web/pack_ad.py --js ${CMAKE_BINARY_DIR}/ad/walkers.js
      --wasm ${CMAKE_BINARY_DIR}/ad/walkers.wasm --assets ${adpack}/assets --shell ${CMAKE_SOURCE_DIR}/web/shell.html
      --work ${CMAKE_BINARY_DIR}/ad/work --out ${WALKERS_AD_HTML}
      --solutions ${CMAKE_SOURCE_DIR}/assets/levels/solutions --hand ${CMAKE_SOURCE_DIR}/assets/ui/src/cursor.svg
    DEPENDS walkers_ad web_ad_assets ${adpack}/assets.stamp ${CMAKE_SOURCE_DIR}/web/pack_ad.py
      ${CMAKE_SOURCE_DIR}/assets/ui/src/cursor.svg
      ${CMAKE_SOURCE_DIR}/web/shell.html
    COMMENT "Packing the advert into one file")
  add_custom_target(walkers_ad_html ALL DEPENDS ${WALKERS_AD_HTML})
endif()
