# The browser build: configured with emscripten's toolchain (emcmake), against the libraries
# scripts/web-deps builds into LUMBRO_WEB_PREFIX. Included by the top-level CMakeLists.txt only
# when EMSCRIPTEN is set, so the desktop build never reads it.
set(LUMBRO_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "The libraries built for the browser")
list(PREPEND CMAKE_PREFIX_PATH "${LUMBRO_WEB_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${LUMBRO_WEB_PREFIX}")
set(OPENSSL_ROOT_DIR "${LUMBRO_WEB_PREFIX}")
set(OPENSSL_USE_STATIC_LIBS ON)
set(ZLIB_ROOT "${LUMBRO_WEB_PREFIX}")

# Only the game goes into the page: no tools, tests or benchmarks.
set(LUMBRO_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(LUMBRO_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(LUMBRO_ASSET_DIR "/assets" CACHE PATH "Where the page's program finds its assets" FORCE)

# The toolchain's C++ library lacks <coroutine> and floating-point charconv: web/compat stands in.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# SDL2_image's installed package asks for PNG even though its own decoder reads PNG files.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
set(PNG_FOUND TRUE)

# The static builds name their targets NAME::NAME-static; the game links NAME::NAME.
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  find_package(${lib} REQUIRED CONFIG)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

set(LUMBRO_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${LUMBRO_WEB_FONT})
  message(FATAL_ERROR "the page needs ${LUMBRO_WEB_FONT} (apt-get install fonts-dejavu-core)")
endif()

# Link options for the page's program: the assets preloaded into its file system at /assets,
# persistent storage for the preferences, a heap that grows, and SDL's audio helpers.
set(LUMBRO_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  # The sources the maps, sounds and pictures are made from stay out of the download.
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/art"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/Maps/src"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/OtherMaps/src"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/Sounds/src"
  # The text is drawn with the desktop's DejaVu Sans Bold, looked for where Debian puts it.
  "SHELL:--preload-file ${LUMBRO_WEB_FONT}@${LUMBRO_WEB_FONT}"
  "@${CMAKE_SOURCE_DIR}/web/link-flags.rsp")

# The program as the page loads it: lumbro.js, lumbro.wasm and lumbro.data beside web/index.html.
function(lumbro_web_page target)
  target_link_options(${target} PRIVATE ${LUMBRO_WEB_LINK_OPTIONS})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # Relinked (and the data packed again) when an asset changes.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/link-flags.rsp"
    "${CMAKE_SOURCE_DIR}/web/index.html" ${assets})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/index.html")
endfunction()
