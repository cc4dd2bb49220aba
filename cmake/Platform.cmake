# The platform interfaces the library calls, one interface target each: vantoquell_gles
# (OpenGL ES 2.0), vantoquell_log (the Android log) and vantoquell_jni_headers (the JNI headers
# only: the library never links libjvm, the VM that loads it provides JNI). On Linux it also
# sets VANTOQUELL_LOG_RUNPATH, the folder of liblog. In a web build (Emscripten) the platform is
# the browser's WebGL 1, with stand-ins for the rest: see Emscripten.cmake.

add_library(vantoquell_gles INTERFACE)
add_library(vantoquell_log INTERFACE)
add_library(vantoquell_jni_headers INTERFACE)

if(ANDROID)
    # An NDK build is for one of the app module's ABIs, at its minSdk or later.
    include(${CMAKE_CURRENT_LIST_DIR}/AndroidApp.cmake)
    vantoquell_android_target_error(
        ${PROJECT_SOURCE_DIR}/hosts/android/gradle.properties "${CMAKE_ANDROID_ARCH_ABI}"
        "${CMAKE_SYSTEM_VERSION}" android_target_error)
    if(android_target_error)
        message(FATAL_ERROR "${android_target_error}")
    endif()
    # The NDK's sysroot has every header and both libraries.
    target_link_libraries(vantoquell_gles INTERFACE GLESv2)
    target_link_libraries(vantoquell_log INTERFACE log)
    return()
endif()

if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/Emscripten.cmake)
    return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
target_link_libraries(vantoquell_gles INTERFACE PkgConfig::GLESV2)

# Debian's liblog lives in the multiarch android/ folder, its header in include/android/android.
find_library(
    VANTOQUELL_LOG_LIBRARY
    NAMES log
    PATH_SUFFIXES android ${CMAKE_LIBRARY_ARCHITECTURE}/android REQUIRED NO_CACHE)
find_path(
    VANTOQUELL_LOG_INCLUDE_DIR
    NAMES android/log.h
    PATH_SUFFIXES android REQUIRED NO_CACHE)
get_filename_component(VANTOQUELL_LOG_RUNPATH "${VANTOQUELL_LOG_LIBRARY}" DIRECTORY)
target_link_libraries(vantoquell_log INTERFACE ${VANTOQUELL_LOG_LIBRARY})
target_include_directories(vantoquell_log INTERFACE ${VANTOQUELL_LOG_INCLUDE_DIR})

# CMake finds the JDK through JAVA_HOME or Debian's default-java link.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/default-java)
    set(JAVA_HOME /usr/lib/jvm/default-java)
endif()
find_package(JNI REQUIRED)
target_include_directories(vantoquell_jni_headers INTERFACE ${JNI_INCLUDE_DIRS})
