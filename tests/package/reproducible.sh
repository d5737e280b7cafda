#!/bin/sh
# Builds the package twice, from two fresh clones of the committed source in folders of different
# names and depths, under different umasks, with the icons checked out at different times and no
# SOURCE_DATE_EPOCH set, and fails unless both packages, and both debugging symbols' packages,
# are the same bytes and every folder in them is 0755. Exits 77 (skipped) outside a git checkout. Usage: reproducible.sh SOURCE_DIRECTORY
set -eu
source=$1
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

# Prints the package built in a new clone at $1 under umask $2, its icons dated $3.
build() {
    git clone --quiet "$source" "$1"
    touch -d "$3" "$1"/resources/icons/*
    (umask "$2" && "$1/scripts/package")
}

first=$(build "$scratch/a" 002 '2001-02-03 04:05:06')
second=$(build "$scratch/second/clone-b" 077 '2024-06-07 08:09:10')

symbols() { echo "$1" | sed 's|/seriesplot_\([^/]*\)\.deb$|/seriesplot-dbgsym_\1.ddeb|'; }
for package in "$first" "$(symbols "$first")"; do
    folders=$(dpkg-deb --contents "$package" | grep '^d' | grep -v '^drwxr-xr-x ' || true)
    if [ -n "$folders" ]; then
        printf 'Folders not 0755 in %s, built under umask 002:\n%s\n' "$package" "$folders" >&2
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
