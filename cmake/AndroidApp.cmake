# The values that the app module (hosts/android) shares with the library's NDK build, written
# once in hosts/android/gradle.properties as vantoquell.NAME=VALUE. Included by Platform.cmake in
# an NDK build, and by the tests in script mode.

# Sets out to the value of vantoquell.${name} in the properties file, which must set it once.
function(vantoquell_app_value properties name out)
    file(STRINGS ${properties} lines REGEX "^vantoquell\\.${name}=")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${properties} must set vantoquell.${name} once")
    endif()
    string(REGEX REPLACE "^[^=]*=" "" value "${lines}")
    set(${out}
        "${value}"
        PARENT_SCOPE)
endfunction()

# Sets error to why the library may not be built for the ABI and API level, or to "" when it
# may: the app ships the ABIs on which the pond's arithmetic is tested, down to its minSdk. An
# API level that is not a number (none given) is not checked.
function(vantoquell_android_target_error properties abi level error)
    vantoquell_app_value(${properties} abis abis)
    vantoquell_app_value(${properties} minSdk min_sdk)
    string(REPLACE "," ";" abis "${abis}")
    set(message "")
    if(NOT abi IN_LIST abis)
        list(JOIN abis ", " listed)
        set(message "The library is built for the ABIs ${listed} (${properties}), not '${abi}'.")
    elseif(level MATCHES "^[0-9]+$" AND level LESS min_sdk)
        set(message "The library is built for API level ${min_sdk} and later (${properties}), \
not ${level}.")
    endif()
    set(${error}
        "${message}"
        PARENT_SCOPE)
endfunction()
