# The engine's and the game's libraries, the same in the desktop and the browser builds, so an include
# against their order fails to build in both. The including file sets
#   WALKERS_GROUND_DEPS     what the ground links (JSON, fmt, glm: packages or the browser's copies)
#   WALKERS_PLATFORM_DEPS   what the engine links privately (Bullet, SDL2, SDL2_mixer, GL, stb)
#   WALKERS_OWN_BUILD_SOURCES  game sources left out of their folder's library, because each executable
#                           compiles them with its own definitions (the advert's end card)
#   WALKERS_WARNINGS        the warning options

# Each library exports only its own folder: its include root holds one link, `<folder>` -> src/<folder>, so
# an include of a folder the library does not link is not found and fails to build.
function(walkers_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The engine, one library a layer, each built seeing only its own folders and the layers below, so an include
# that points up fails to compile. The ground (scene objects, data, compat) sits under the frame loop and the
# facilities. Sources are picked up per folder so each facility can grow without touching this file.
function(walkers_platform_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "FOLDERS;SEES")
  set(root ${CMAKE_BINARY_DIR}/layers/${target}/platform)
  file(MAKE_DIRECTORY ${root})
  set(sources)
  foreach(folder ${layer_FOLDERS})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS src/platform/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(folder ${layer_FOLDERS} ${layer_SEES})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/platform/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} STATIC ${sources})
  # Above the ground everything of the engine is seen as platform/...; the sources of the game stay unseen.
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/layers/${target}
    INTERFACE ${CMAKE_BINARY_DIR}/include-roots/platform)
  target_compile_definitions(${target} PUBLIC GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
  target_compile_options(${target} PRIVATE ${WALKERS_WARNINGS})
endfunction()
walkers_platform_layer(walkers_platform_ground FOLDERS compat scene data)
target_link_libraries(walkers_platform_ground PUBLIC ${WALKERS_GROUND_DEPS})
if(NOT EMSCRIPTEN)
  # The ground's include root compiles its own headers and refuses the loop's and the facilities'.
  set(ground_probe ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${CMAKE_BINARY_DIR}/layers/walkers_platform_ground
    -DGLM_FORCE_RADIANS -DGLM_ENABLE_EXPERIMENTAL -x c++ /dev/null)
  file(GLOB ground_headers RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS
    src/platform/compat/*.h src/platform/scene/*.h src/platform/data/*.h)
  list(TRANSFORM ground_headers PREPEND "-include;")
  add_test(NAME platform_ground_builds_alone COMMAND ${ground_probe} ${ground_headers})
  foreach(above loop/Engine.h render/Camera.h ui/Image.h)
    string(REGEX REPLACE "[/.]" "_" probe ${above})
    add_test(NAME platform_ground_refuses_${probe} COMMAND ${ground_probe} -include platform/${above})
    set_tests_properties(platform_ground_refuses_${probe} PROPERTIES
      PASS_REGULAR_EXPRESSION "platform/${above}: No such file")
  endforeach()
endif()

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/(compat|scene|data)/")
add_library(walkers_platform STATIC ${PLATFORM_SOURCES})
walkers_include_root(walkers_platform platform)
target_link_libraries(walkers_platform PUBLIC walkers_platform_ground PRIVATE ${WALKERS_PLATFORM_DEPS})
target_compile_options(walkers_platform PRIVATE ${WALKERS_WARNINGS})

# The game template and the game: one library per folder, each linking only the folders below it. The
# game state (core, progression, interactables, level_run) never sees services/, ui/ or tools/; those
# follow it through its events and the interfaces in core.
function(walkers_game_layer folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS src/${folder}/*.cpp)
  if(WALKERS_OWN_BUILD_SOURCES)
    list(REMOVE_ITEM sources ${WALKERS_OWN_BUILD_SOURCES})
  endif()
  add_library(walkers_${folder} STATIC ${sources})
  walkers_include_root(walkers_${folder} ${folder})
  target_link_libraries(walkers_${folder} PUBLIC ${ARGN})
  target_compile_options(walkers_${folder} PRIVATE ${WALKERS_WARNINGS})
endfunction()
walkers_game_layer(core walkers_platform)
walkers_game_layer(progression walkers_core)
walkers_game_layer(interactables walkers_progression)
walkers_game_layer(level_run walkers_interactables)
walkers_game_layer(services walkers_progression)
walkers_game_layer(ui walkers_level_run walkers_services)
walkers_game_layer(tools walkers_progression)
# Registers every folder's types; it alone sees them all.
add_library(walkers_game STATIC src/GameTypes.cpp)
target_include_directories(walkers_game PUBLIC src)
target_link_libraries(walkers_game PUBLIC walkers_ui walkers_tools)
target_compile_options(walkers_game PRIVATE ${WALKERS_WARNINGS})
