#!/usr/bin/env bash
# Installs the Debian packages that building, testing and previewing need.
# Only what is missing is installed; nothing happens when everything is there.
set -euo pipefail

packages=(
    cmake make g++ clang pkg-config clang-format-14 cmake-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    android-liblog-dev
    default-jdk-headless
    glslang-tools
    libpng-dev libwebp-dev libglfw3-dev
    xvfb xdotool xauth
)

# A package counts only when it is installed for this machine's architecture (or for all): the
# arm64 or armhf copy that a cross build installs does not serve the native build.
native=$(dpkg --print-architecture)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status} ${Architecture}\n' "$p" 2>/dev/null |
        grep -Eq "^install ok installed ($native|all)\$"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
