# GoogleTest for the test programs and for the test fixtures in support/.
if(EMSCRIPTEN)
    # Debian's GoogleTest libraries are built for the machine, so the web build compiles
    # GoogleTest from Debian's source package, without threads.
    set(gtest_disable_pthreads
        ON
        CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)
