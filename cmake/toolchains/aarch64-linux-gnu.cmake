# arm64 (Android's arm64-v8a) with Debian's cross compiler, tests under qemu-aarch64.
set(VANTOQUELL_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VANTOQUELL_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
