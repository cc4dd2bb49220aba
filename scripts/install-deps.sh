#!/usr/bin/env bash
# Installs the Debian packages that building, testing and previewing need.
# Only what is missing is installed; nothing happens when everything is there.
#
#   scripts/install-deps.sh            what make test, make preview and the desktop suites need
#   scripts/install-deps.sh --arm      also the arm64 and armhf cross builds run under qemu-user
#   scripts/install-deps.sh --fuzz     also clang's libFuzzer runtime
#   scripts/install-deps.sh --web      also Emscripten, for the web page and its Node tests
#   scripts/install-deps.sh --browser  also Chromium and npm, for the page's browser test
set -euo pipefail

packages=(
    cmake make g++ clang pkg-config clang-format-14 cmake-format
    libgtest-dev libgmock-dev libbenchmark-dev junit4 libjacoco-java
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    android-liblog-dev
    default-jdk-headless
    aapt android-framework-res netpbm
    glslang-tools
    libpng-dev libwebp-dev libglfw3-dev
    xvfb xdotool xauth
    valgrind
)
# The platform and test libraries of each cross architecture, from Debian's multiarch.
cross_libraries=(
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri android-liblog-dev libgtest-dev libgmock-dev
)
architectures=()

for set in "$@"; do
    case "$set" in
    --arm)
        architectures+=(arm64 armhf)
        packages+=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf binutils-aarch64-linux-gnu qemu-user)
        for arch in arm64 armhf; do
            packages+=("${cross_libraries[@]/%/:$arch}")
        done
        ;;
    --fuzz) packages+=(libclang-rt-14-dev) ;;
    # GoogleTest's source (googletest) is built for the web.
    --web) packages+=(emscripten googletest) ;;
    --browser)
        packages+=(chromium)
        # npm comes with some builds of Node itself; Debian's comes as a package of its own.
        command -v npm >/dev/null || packages+=(npm)
        ;;
    *)
        echo "usage: $0 [--arm] [--fuzz] [--web] [--browser]" >&2
        exit 2
        ;;
    esac
done

# A package counts only when it is installed for this machine's architecture (or for all), or
# for the one its name asks for (libgles-dev:arm64): the arm64 or armhf copy that a cross build
# installs does not serve the native build.
native=$(dpkg --print-architecture)
missing=()
for p in "${packages[@]}"; do
    arch=$native
    [[ "$p" == *:* ]] && arch=${p#*:}
    if ! dpkg-query -W -f='${Status} ${Architecture}\n' "$p" 2>/dev/null |
        grep -Eq "^install ok installed ($arch|all)\$"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
for arch in "${architectures[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
done
echo "installing: ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
