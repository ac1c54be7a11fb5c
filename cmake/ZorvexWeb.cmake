# The browser build: the game compiled to WebAssembly by Debian's emscripten, drawing through WebGL2 with
# the GLSL ES 3.0 shaders, its libraries from scripts/web_deps.sh (ZORVEX_WEB_PREFIX). The same layers as
# the desktop, less what needs sockets or threads of its own: the page has neither.
#   emcmake cmake -S . -B build/web -DZORVEX_WEB=ON -DZORVEX_WEB_PREFIX=$(bash scripts/web_deps.sh | tail -n1)
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "ZORVEX_WEB needs emscripten's toolchain: configure with emcmake cmake")
endif()
set(ZORVEX_WEB_PREFIX "" CACHE PATH "Where scripts/web_deps.sh installed the web libraries")
if(NOT EXISTS "${ZORVEX_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in '${ZORVEX_WEB_PREFIX}': run bash scripts/web_deps.sh")
endif()
set(ZORVEX_FRONTEND ON)
set(P ${ZORVEX_WEB_PREFIX})

# Exceptions are part of the game's error handling (bad tables, stores, scripts): wasm's own.
add_compile_options(-fwasm-exceptions -O2 "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/compat.h")
add_link_options(-fwasm-exceptions)

# Header-only libraries from Debian, seen through links: /usr/include itself would bring glibc's headers.
set(web_headers ${CMAKE_BINARY_DIR}/web-include)
foreach(h glm nlohmann CLI)
  if(NOT IS_SYMLINK ${web_headers}/${h})
    file(MAKE_DIRECTORY ${web_headers})
    file(CREATE_LINK /usr/include/${h} ${web_headers}/${h} SYMBOLIC)
  endif()
endforeach()
foreach(t glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  string(MAKE_C_IDENTIFIER ${t} id)
  add_library(${id} INTERFACE)
  target_include_directories(${id} SYSTEM INTERFACE ${web_headers})
  add_library(${t} ALIAS ${id})
endforeach()
# One thread in the page.
add_library(web_threads INTERFACE)
add_library(Threads::Threads ALIAS web_threads)

add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${P}/lib/libsqlite3.a
                                                 INTERFACE_INCLUDE_DIRECTORIES ${P}/include)
add_library(PkgConfig::PCRE2 STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::PCRE2 PROPERTIES IMPORTED_LOCATION ${P}/lib/libpcre2-8.a
                                                  INTERFACE_INCLUDE_DIRECTORIES ${P}/include
                                                  INTERFACE_COMPILE_DEFINITIONS PCRE2_STATIC)
add_library(web_sdl2 INTERFACE)
target_include_directories(web_sdl2 SYSTEM INTERFACE ${P}/include/SDL2 ${CMAKE_SOURCE_DIR}/cmake/web/include)
target_link_libraries(web_sdl2 INTERFACE ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a ${P}/lib/libSDL2_mixer.a
                                         ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2.a)

# The fixed tables, found where the desktop finds them.
set(ZORVEX_DATA_DIR "${CMAKE_SOURCE_DIR}/data")

add_subdirectory(engine)
add_subdirectory(assets)
add_subdirectory(protocol)

# The platform services less the ENet client and the records service's HTTP client, which the page
# replaces with its own (fetch, and WebSocket for the room client).
file(GLOB platform_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(REMOVE_ITEM platform_srcs ${CMAKE_SOURCE_DIR}/platform/EnetRoomService.cpp
     ${CMAKE_SOURCE_DIR}/platform/EnetNetwork.cpp
     ${CMAKE_SOURCE_DIR}/platform/HttpRecordsStore.cpp ${CMAKE_SOURCE_DIR}/platform/Reachability.cpp)
# The browser's own implementations of those services.
file(GLOB browser_platform_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/platform/*.cpp)
list(APPEND platform_srcs ${browser_platform_srcs})
add_library(platform STATIC ${platform_srcs})
zorvex_include_root(platform PUBLIC platform)
zorvex_include_root(platform PRIVATE web)
target_link_libraries(platform PUBLIC engine protocol SQLite::SQLite3 PRIVATE nlohmann_json::nlohmann_json)
zorvex_warnings(platform)

add_subdirectory(game)

# The room core without its sockets (ENet, WebSocket, Redis): the page runs its own rooms in memory.
set(room_core_srcs RoomCore.cpp RoomMatch.cpp RoomRelay.cpp RoomBots.cpp RoomLog.cpp)
list(TRANSFORM room_core_srcs PREPEND ${CMAKE_SOURCE_DIR}/server/rooms/)
add_library(server_rooms STATIC ${room_core_srcs})
zorvex_include_root(server_rooms PUBLIC server)
target_link_libraries(server_rooms PUBLIC protocol)
zorvex_warnings(server_rooms)

file(GLOB render_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/render/*.cpp)
add_library(render STATIC ${render_srcs})
zorvex_include_root(render PUBLIC render)
target_link_libraries(render PUBLIC engine assets web_sdl2)
zorvex_warnings(render)

# The page's files: the game, its packed tables, the Earth and the font, and the page around them.
set(web_out ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${web_out})
add_executable(zorvex ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/GameApp.cpp
                      ${CMAKE_SOURCE_DIR}/app/Options.cpp ${CMAKE_SOURCE_DIR}/app/AnalyticsReport.cpp
                      ${CMAKE_SOURCE_DIR}/app/WebLoop.cpp ${CMAKE_SOURCE_DIR}/app/HeadlessPace.cpp
                      ${CMAKE_SOURCE_DIR}/app/WindowModule.cpp ${CMAKE_SOURCE_DIR}/render/module/WindowModule.cpp
                      ${CMAKE_SOURCE_DIR}/app/BotFlock.cpp ${CMAKE_SOURCE_DIR}/app/PageRooms.cpp)
zorvex_include_root(zorvex PRIVATE app)
target_link_libraries(zorvex PRIVATE game platform engine render server_rooms CLI11::CLI11)
target_compile_definitions(zorvex PRIVATE ZORVEX_HAS_FRONTEND=1)
zorvex_warnings(zorvex)
set(earth /usr/share/xplanet/images/earth.jpg)
set(night /usr/share/xplanet/images/night.jpg)
set(fonts /usr/share/fonts/truetype/dejavu)
set(packed "${ZORVEX_DATA_DIR}@/share/zorvex")
foreach(f ${earth} ${night} ${fonts}/DejaVuSans.ttf ${fonts}/DejaVuSans-Bold.ttf
          /usr/share/fonts/truetype/play/Play-Bold.ttf /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf)
  if(EXISTS ${f})
    string(APPEND packed " ${f}@${f}")
  endif()
endforeach()
separate_arguments(packed)
list(TRANSFORM packed PREPEND "--preload-file=")
set_target_properties(zorvex PROPERTIES OUTPUT_NAME zorvex SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_out})
target_link_options(
  zorvex PRIVATE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  --profiling-funcs -sINITIAL_MEMORY=64MB -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json -sEXPORTED_FUNCTIONS=[_main,_malloc,_free] -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,MEMFS,callMain,addRunDependency,removeRunDependency] -lidbfs.js -lwebsocket.js
  ${packed})
set_property(TARGET zorvex APPEND PROPERTY LINK_DEPENDS ${ZORVEX_DATA_DIR}/stations.txt)

# The page around the game.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
add_custom_target(page ALL COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${web_out}
                  DEPENDS ${page_files} COMMENT "Copying the page")
