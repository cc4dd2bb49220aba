# The web platform, for a build with Emscripten (emcmake cmake): OpenGL ES 2.0 is WebGL 1, and
# small stand-ins in cmake/web/ take the place of the JNI header and the Android log.

target_link_options(
    vantoquell_gles
    INTERFACE
    # WebGL 1 is OpenGL ES 2.0 less drawing from client memory. The renderer points GL straight
    # at the scene's arrays, which Emscripten's full ES 2 emulation copies into buffers for each
    # draw; without it every draw is GL_INVALID_OPERATION and the frame stays black.
    -sFULL_ES2=1
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=1)

# The stand-in log writes each line to the browser's console.
add_library(vantoquell_web_log STATIC ${CMAKE_CURRENT_LIST_DIR}/web/android_log.cpp)
target_include_directories(vantoquell_web_log PUBLIC ${CMAKE_CURRENT_LIST_DIR}/web/include)
target_link_libraries(vantoquell_web_log PRIVATE vantoquell_options)
target_link_libraries(vantoquell_log INTERFACE vantoquell_web_log)

# The stand-in JNI header: the types the bridge's declarations use.
target_include_directories(vantoquell_jni_headers INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web/include)

# Test programs run under Node. Emscripten's own choice passes an option that Node 20 rejects,
# and Node 20 has a fetch that Emscripten's loader of this version takes for a browser's, which
# cannot read the .wasm file from disk.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "no-experimental-fetch")
    find_program(VANTOQUELL_NODE NAMES node nodejs REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${VANTOQUELL_NODE};--no-experimental-fetch"
        CACHE STRING "Runs the web build's test programs" FORCE)
endif()

# Debian's emcc runs its JavaScript optimiser with Node, which finds the optimiser's packages
# (acorn and friends) only in Debian's Node folder.
if(EXISTS /usr/share/nodejs/acorn)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
