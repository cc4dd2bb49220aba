#!/usr/bin/env bash
# Makes the app module's pictures of the current pond from the preview's store pictures: the Play
# listing's phone screenshots and feature graphic, copied as they are, and the wallpaper's
# thumbnail, the middle two thirds of the last phone screenshot, squared, at half size.
#
#   scripts/store-images.sh PREVIEW THUMBNAIL LISTING
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 PREVIEW THUMBNAIL LISTING" >&2
    exit 2
fi
preview=$1
thumbnail=$2
listing=$3

store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
"$preview" --store "$store" >/dev/null
mkdir -p "$listing"
cp "$store"/screenshot-*.png "$store"/feature-graphic.png "$listing"/

last=$(find "$store" -name 'screenshot-*.png' | sort -V | tail -n 1)
pngtopnm "$last" >"$store/last.ppm"
read -r width height < <(pamfile -size "$store/last.ppm")
side=$((width * 2 / 3))
pamcut -left $(((width - side) / 2)) -top $(((height - side) / 2)) -width $side -height $side \
    "$store/last.ppm" >"$store/middle.ppm"
pamscale -quiet -reduce 2 "$store/middle.ppm" | pnmtopng -compression 9 >"$store/thumbnail.png"
mv "$store/thumbnail.png" "$thumbnail"
echo "store-images: $thumbnail (${side}x$side at half size), listing pictures in $listing"
