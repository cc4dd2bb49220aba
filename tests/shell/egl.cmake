# The tests' EGL14 runs on Mesa through this library: thin native methods over Mesa's EGL on the
# surfaceless platform, and a read of the current frame's pixels for the Gpu class. EGL14 loads
# it by the full path given in the system property vantoquell.egl. It reaches Mesa's EGL and
# OpenGL ES 2.0 through vantoquell_egl, whose headless context it does not use.
add_library(vantoquell_egl_standin SHARED ${CMAKE_CURRENT_LIST_DIR}/egl_standin.cpp)
target_include_directories(vantoquell_egl_standin PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(vantoquell_egl_standin PRIVATE vantoquell_egl vantoquell_options)
