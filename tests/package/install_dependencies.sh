#!/bin/sh
# Runs scripts/install-dependencies against a package database of dpkg-query's statuses and an
# apt-get that only notes how it was called (and finds the package lists locked by another run at
# first), and fails unless the packages taken for missing are exactly those whose files are not
# there to use, apt-get waits for the package manager's locks, and nothing at all is written on
# standard output. Usage: install_dependencies.sh SOURCE_DIRECTORY
set -eu
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"

# Package, whether it counts as missing, and its status (none: not in the database at all).
# Every other package is installed.
cat >"$scratch/statuses" <<'TABLE'
man-db present install ok triggers-pending
lintian present install ok triggers-awaited
cmake present hold ok installed
git missing install ok half-configured
file missing install ok unpacked
xvfb missing install reinstreq half-installed
xclip missing deinstall ok config-files
time missing
TABLE

cat >"$scratch/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for package; do :; done
line=$(grep "^$package " "$STATUSES") || line="$package present install ok installed"
status=$(echo "$line" | cut -d' ' -f3-)
[ -n "$status" ] || exit 1
printf '%s' "$status"
FAKE
cat >"$scratch/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >>"$APT_CALLS"
echo "apt-get's progress"
if [ "${*##* }" = update ] && [ -n "${OFFLINE:-}" ]; then
    echo "E: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease" >&2
    exit 100
fi
if [ "${*##* }" = update ] && [ "$(grep -c 'update$' "$APT_CALLS")" -lt 3 ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
    exit 100
fi
FAKE
printf '#!/bin/sh\necho 0\n' >"$scratch/bin/id"
printf '#!/bin/sh\n' >"$scratch/bin/sleep"
chmod +x "$scratch/bin/"*

fail() {
    printf '%s\n' "$1" >&2
    exit 1
}
output=$(PATH="$scratch/bin:$PATH" STATUSES="$scratch/statuses" APT_CALLS="$scratch/calls" \
    "$source/scripts/install-dependencies" 2>"$scratch/errors") ||
    fail "install-dependencies failed: $(cat "$scratch/errors")"
[ -z "$output" ] || fail "install-dependencies wrote on standard output: $output"
grep -q "apt-get's progress" "$scratch/errors" || fail "apt-get's progress did not go to standard error"

words() { tr ' ' '\n' | grep . | sort | tr '\n' ' '; }
expected=$(awk '$2 == "missing" { print $1 }' "$scratch/statuses" | words)
installed=$(sed -n 's/^.*install -y//p' "$scratch/calls" | words)
[ "$installed" = "$expected" ] || fail "installed [$installed], expected [$expected]"
# Three updates, the first two finding the lists locked, then the install, each waiting.
calls=$(wc -l <"$scratch/calls")
waiting=$(grep -c -- '-o DPkg::Lock::Timeout=[1-9]' "$scratch/calls")
[ "$calls" -eq 4 ] && [ "$waiting" -eq 4 ] ||
    fail "of apt-get's $calls calls, $waiting wait for the lock: $(cat "$scratch/calls")"

# Any other failure of the update ends the install at once, as a failure.
rm "$scratch/calls"
if PATH="$scratch/bin:$PATH" STATUSES="$scratch/statuses" APT_CALLS="$scratch/calls" OFFLINE=1 \
    "$source/scripts/install-dependencies" >/dev/null 2>&1; then
    fail "install-dependencies succeeded although the package lists could not be fetched"
fi
[ "$(cat "$scratch/calls")" = "-o DPkg::Lock::Timeout=600 update" ] ||
    fail "apt-get was called after an update that failed: $(cat "$scratch/calls")"
