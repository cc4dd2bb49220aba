# The values the app module shares (hosts/android/gradle.properties) agree with CMake and the
# docs, and the module itself reads them rather than writing them again.
#
#   cmake -DROOT=<repository> -P shared_values.cmake
#
# The docs are docs/android.md where it exists, else the README.
cmake_minimum_required(VERSION 3.22)
include(${ROOT}/cmake/AndroidApp.cmake)

set(properties ${ROOT}/hosts/android/gradle.properties)
set(failures "")
# Notes the failure text unless the condition (the further arguments, as if() takes them) holds.
macro(expect text)
    if(NOT (${ARGN}))
        list(APPEND failures "${text}")
    endif()
endmacro()

vantoquell_app_value(${properties} ndkVersion ndk_version)
vantoquell_app_value(${properties} minSdk min_sdk)
vantoquell_app_value(${properties} abis abis)
vantoquell_app_value(${properties} cmakeVersion cmake_version)
string(REPLACE "," ";" abis "${abis}")
# NDK rN with a letter for each minor release after the first: 27.2 is r27c.
if(NOT ndk_version MATCHES "^([0-9]+)\\.([0-9]+)\\.[0-9]+$")
    message(FATAL_ERROR "vantoquell.ndkVersion is not a full NDK version: ${ndk_version}")
endif()
set(release r${CMAKE_MATCH_1})
if(CMAKE_MATCH_2 GREATER 0)
    string(SUBSTRING "abcdefghijklmnopqrstuvwxyz" ${CMAKE_MATCH_2} 1 letter)
    string(APPEND release ${letter})
endif()

# CMake refuses an NDK build outside the module's ABIs and minSdk, and allows one inside them.
math(EXPR below_min_sdk "${min_sdk} - 1")
foreach(abi ${abis})
    vantoquell_android_target_error(${properties} ${abi} ${min_sdk} error)
    expect("CMake refuses ${abi} at API level ${min_sdk}: ${error}" NOT error)
endforeach()
foreach(target "x86;${min_sdk}" "armeabi;${min_sdk}" "arm64-v8a;${below_min_sdk}")
    vantoquell_android_target_error(${properties} ${target} error)
    expect("CMake allows an NDK build for ${target}" error)
endforeach()

# The SDK's CMake that the module asks for is one the top-level CMakeLists.txt accepts.
file(STRINGS ${ROOT}/CMakeLists.txt minimum REGEX "^cmake_minimum_required\\(VERSION ")
string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" minimum "${minimum}")
expect("the module's CMake ${cmake_version} is older than the ${minimum} CMakeLists.txt needs"
       cmake_version VERSION_GREATER_EQUAL minimum)

# The module's build.gradle reads the values and writes none of them itself.
file(READ ${ROOT}/hosts/android/app/build.gradle gradle)
foreach(name ndkVersion minSdk abis cmakeVersion)
    string(FIND "${gradle}" "shared('${name}')" at)
    expect("app/build.gradle does not read vantoquell.${name}" at GREATER -1)
endforeach()
foreach(value ${ndk_version} ${abis} ${cmake_version})
    string(FIND "${gradle}" "${value}" at)
    expect("app/build.gradle writes ${value} itself" at EQUAL -1)
endforeach()

# The docs and the properties' own comment give the same NDK, minSdk and ABIs.
if(EXISTS ${ROOT}/docs/android.md)
    set(docs ${ROOT}/docs/android.md)
else()
    set(docs ${ROOT}/README.md)
endif()
file(READ ${docs} text)
foreach(value ${ndk_version} ${abis})
    string(FIND "${text}" "${value}" at)
    expect("${docs} does not name ${value}" at GREATER -1)
endforeach()
string(REGEX MATCHALL "minSdk[ =]+[0-9]+" levels "${text}")
expect("${docs} gives no minSdk" levels)
foreach(level ${levels})
    expect("${docs} says ${level}, not minSdk ${min_sdk}" level MATCHES "[ =]${min_sdk}$")
endforeach()
foreach(file ${docs} ${properties})
    file(READ ${file} text)
    string(REGEX MATCHALL "[0-9]+\\.[0-9]+\\.[0-9][0-9][0-9][0-9][0-9][0-9]+" versions "${text}")
    foreach(version ${versions})
        expect("${file} names NDK ${version}, not ${ndk_version}" version STREQUAL ndk_version)
    endforeach()
    string(REGEX MATCHALL "NDK r[0-9]+[a-z]?" releases "${text}")
    foreach(named ${releases})
        expect("${file} says ${named}, not NDK ${release}" named STREQUAL "NDK ${release}")
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "The app module's shared values disagree:\n  ${failures}")
endif()
message(STATUS "shared values agree: NDK ${ndk_version} (${release}), minSdk ${min_sdk}, "
               "ABIs ${abis}, CMake ${cmake_version}, in ${docs}")
