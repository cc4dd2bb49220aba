# 32-bit ARM (armhf, the family of Android's armeabi-v7a) with Debian's cross compiler, tests
# under qemu-arm.
set(VANTOQUELL_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VANTOQUELL_QEMU qemu-arm)

# The tests render on Mesa's softpipe instead of llvmpipe. Debian's armhf llvmpipe (Mesa 22.3,
# LLVM 15) compiles fragment shaders to soft-float code, calling libgcc's __aeabi_fadd,
# __aeabi_fmul and friends, and calls the hard-float floorf of glibc with the soft-float
# convention: the argument goes in r0, floorf reads s0, and the caller reads back its own
# argument from r0. So floor(x) == x, fract(x) == 0, and exp2, pow and exp come out as powers
# of two: food blobs are flat squares, decorations and microbes miss their fades, pixels are
# off by up to 255 levels. It is not a rounding matter: qemu's floating point is exact (this
# build's simulation hashes bit for bit like x86-64's, and softpipe, plain C, gives x86-64's
# values for every shader function), and llvmpipe still calls floorf so when it reads an ARMv7
# board's /proc/cpuinfo in place of the build machine's, which qemu-user shows. softpipe's frame
# blends in floats, which the pixel tests' model knows.
set(VANTOQUELL_QEMU_ENVIRONMENT -E GALLIUM_DRIVER=softpipe)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
