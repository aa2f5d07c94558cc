# The web bundle: the game, the GL ES 3 renderer (WebGL2), Emscripten's OpenAL and GLFW, and the
# browser backend, linked into tiptoe.js + tiptoe.wasm; then the site folder (page, manifest,
# service worker, icons) is assembled around them in ${CMAKE_BINARY_DIR}/site.

# Header-only libraries through a private folder of links: the system include folder would bring
# glibc's headers into Emscripten's sysroot.
set(WEB_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${WEB_SYSINC})
foreach(lib glm stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "web build: /usr/include/${lib} is missing (scripts/deps core desktop)")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${WEB_SYSINC}/${lib} SYMBOLIC)
endforeach()
target_include_directories(tiptoe_flags SYSTEM INTERFACE ${WEB_SYSINC})
# libc++ 13 lacks the floating-point to_chars/from_chars the game uses.
target_compile_options(tiptoe_flags INTERFACE
  "SHELL:-include ${CMAKE_SOURCE_DIR}/src/backend/web/charconv_compat.h"
  -Wno-deprecated-experimental-coroutine)
# A phone downloads and compiles every byte before the first frame: optimise for size, across the
# whole program (a sixth less wasm than -O3 alone; the frame's logic stays far under its budget).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(tiptoe_flags INTERFACE -Oz -flto)
  target_link_options(tiptoe_flags INTERFACE -Oz -flto)
endif()

# The UI font's atlas, baked at build time as on the desktop: the tool is built for this machine,
# as a project of its own outside the web toolchain.
include(ExternalProject)
set(WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(WEB_FONT_OUT ${CMAKE_BINARY_DIR}/generated/font_atlas.cpp)
set(WEB_BAKE_FONT ${CMAKE_BINARY_DIR}/tools/bake_font)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/tools
  BINARY_DIR ${CMAKE_BINARY_DIR}/tools
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${WEB_BAKE_FONT})
add_custom_command(
  OUTPUT ${WEB_FONT_OUT}
  COMMAND ${WEB_BAKE_FONT} ${WEB_FONT} ${WEB_FONT_OUT}
  DEPENDS host_tools ${WEB_BAKE_FONT} ${WEB_FONT}
  COMMENT "Baking the UI font's atlas"
  VERBATIM)

file(GLOB_RECURSE WEB_BACKEND_SOURCES CONFIGURE_DEPENDS
  src/backend/gl/*.cpp src/backend/al/*.cpp src/backend/glfw/*.cpp src/backend/web/*.cpp)
# Emscripten's GLFW has no gamepad API; the page reads pads through the Gamepad API (web_gamepad).
list(FILTER WEB_BACKEND_SOURCES EXCLUDE REGEX "/glfw/glfw_gamepad\\.cpp$")
add_library(tiptoe_web_backend STATIC ${WEB_BACKEND_SOURCES} ${WEB_FONT_OUT})
target_link_libraries(tiptoe_web_backend PUBLIC tiptoe_platform)

add_executable(tiptoe src/app/web_main.cpp src/app/web_test_hooks.cpp src/app/play_loop.cpp src/app/log_echo.cpp)
target_link_libraries(tiptoe PRIVATE tiptoe_game tiptoe_web_backend)
set(WEB_LINK_FLAGS
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # The renderer is plain WebGL2: asking the browser for every extension at start is a round trip each.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXPORTED_FUNCTIONS=_main,_tiptoe_play,_tiptoe_flush_store,_tiptoe_page_hidden,_tiptoe_upright,_tiptoe_test_scene,_tiptoe_test_widget,_tiptoe_test_buttons,_tiptoe_test_object,_tiptoe_test_store,_tiptoe_test_audio,_tiptoe_test_frames,_tiptoe_test_find,_tiptoe_test_controls
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
  # tiptoe.js.symbols names the wasm's functions for size listings; it is not part of the site.
  --emit-symbol-map
  --js-library ${CMAKE_SOURCE_DIR}/src/backend/web/web_library.js)
target_link_options(tiptoe PRIVATE ${WEB_LINK_FLAGS})
# Release: the runtime's JavaScript minified with renaming and dead code dropped (205 KB -> 87 KB,
# none of it loaded unused), by the closure compiler from npm (package-lock.json, scripts/deps web).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(WEB_CLOSURE ${CMAKE_SOURCE_DIR}/node_modules/.bin/google-closure-compiler)
  if(NOT EXISTS ${WEB_CLOSURE})
    message(FATAL_ERROR "web build: ${WEB_CLOSURE} is missing (scripts/deps web)")
  endif()
  target_link_options(tiptoe PRIVATE --closure 1)
  set_property(TARGET tiptoe PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${WEB_CLOSURE}")
endif()
set_property(TARGET tiptoe APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/web/web_library.js)
set_target_properties(tiptoe PROPERTIES SUFFIX ".js")

# The site: the bundle, our page, manifest, service worker and icons, versioned by content.
find_program(NODE_EXECUTABLE node REQUIRED)
file(GLOB WEB_SITE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/* ${CMAKE_SOURCE_DIR}/web/tools/*.js)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/tools/assemble.js
          ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
  DEPENDS tiptoe ${WEB_SITE_INPUTS}
  COMMENT "Assembling the web site"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
