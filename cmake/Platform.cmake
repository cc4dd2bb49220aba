# The platform interfaces the library calls: OpenGL ES 2.0, the Android log and the JNI headers.
# Provides the interface target vantoquell_platform and, on Linux, VANTOQUELL_LOG_RUNPATH. In a
# web build (Emscripten) the platform is the browser's WebGL 1, see Emscripten.cmake.

add_library(vantoquell_platform INTERFACE)

if(ANDROID)
    target_link_libraries(vantoquell_platform INTERFACE GLESv2 log)
    return()
endif()

if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/Emscripten.cmake)
    return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)

# Debian's liblog lives in the multiarch android/ folder, its header in include/android/android.
find_library(VANTOQUELL_LOG_LIBRARY NAMES log
    PATH_SUFFIXES android ${CMAKE_LIBRARY_ARCHITECTURE}/android REQUIRED NO_CACHE)
find_path(VANTOQUELL_LOG_INCLUDE_DIR NAMES android/log.h PATH_SUFFIXES android REQUIRED NO_CACHE)
get_filename_component(VANTOQUELL_LOG_RUNPATH "${VANTOQUELL_LOG_LIBRARY}" DIRECTORY)

# CMake finds the JDK through JAVA_HOME or Debian's default-java link.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/default-java)
    set(JAVA_HOME /usr/lib/jvm/default-java)
endif()
find_package(JNI REQUIRED)

target_link_libraries(vantoquell_platform INTERFACE PkgConfig::GLESV2 ${VANTOQUELL_LOG_LIBRARY})
# Only the JNI headers: the library never links libjvm, the VM that loads it provides JNI.
target_include_directories(vantoquell_platform INTERFACE
    ${VANTOQUELL_LOG_INCLUDE_DIR} ${JNI_INCLUDE_DIRS})
