# Cross builds for Debian's multiarch: the cross compiler of the triple in VANTOQUELL_TRIPLE and
# that architecture's libraries (Mesa, EGL, GLES, liblog, GoogleTest), installed beside the
# host's under /usr/lib/<triple>. The test programs run under qemu-user, which finds the
# architecture's loader and libraries in the multiarch folders of /.
#
# Included by the per-architecture toolchain files, which set VANTOQUELL_TRIPLE,
# CMAKE_SYSTEM_PROCESSOR, VANTOQUELL_QEMU and, if needed, VANTOQUELL_QEMU_ENVIRONMENT (qemu
# options that set the environment of the test programs).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VANTOQUELL_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VANTOQUELL_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VANTOQUELL_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTOQUELL_QEMU} -L / ${VANTOQUELL_QEMU_ENVIRONMENT})

# Programs (glslangValidator) are the build machine's; pkg-config reads the target's .pc files.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VANTOQUELL_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
