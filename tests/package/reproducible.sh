#!/bin/sh
# Builds the package once more, from a fresh clone of the source with the working tree's changes
# in a folder of another name and depth, under another umask and time zone, with the icons
# checked out at another time and no SOURCE_DATE_EPOCH set, and fails unless the package given
# (scripts/package built it) and the new one, and their debugging symbols' packages, are the same
# bytes and every folder in them is 0755. The second build leaves its tests out (nocheck): the
# first ran them, and a build without them must give the same bytes.
# Usage: reproducible.sh SOURCE_DIRECTORY PACKAGE.deb
set -eu
source=$1
first=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

# The other build's umask is 002, whose folders would be 0775, unless this one's is.
umask=002
[ "$(umask)" != 0002 ] || umask=077
clone="$scratch/second/clone-b"
git clone --quiet "$source" "$clone"
git -C "$source" diff --binary HEAD | git -C "$clone" apply --index --allow-empty
touch -d '2001-02-03 04:05:06' "$clone"/resources/icons/*
second=$(umask "$umask" && TZ=Pacific/Kiritimati \
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" "$clone/scripts/package")

symbols() { echo "$1" | sed 's|/seriesplot_\([^/]*\)$|/seriesplot-dbgsym_\1|'; }
for package in "$first" "$(symbols "$first")" "$second" "$(symbols "$second")"; do
    folders=$(dpkg-deb --contents "$package" | grep '^d' | grep -v '^drwxr-xr-x ' || true)
    if [ -n "$folders" ]; then
        printf 'Folders not 0755 in %s:\n%s\n' "$package" "$folders" >&2
        exit 1
    fi
done
for pair in "$first $second" "$(symbols "$first") $(symbols "$second")"; do
    # shellcheck disable=SC2086
    if ! cmp $pair; then
        echo "The two builds differ (diffoscope, if installed, shows where)." >&2
        exit 1
    fi
done
echo "Both builds gave the same $(wc -c <"$first") bytes of package, $(wc -c <"$(symbols "$first")") of symbols."
