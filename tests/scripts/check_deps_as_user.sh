#!/bin/sh
# scripts/deps.sh as an ordinary user on a machine where everything is
# installed: it needs no root and runs neither sudo nor apt-get. With a
# package missing it installs only that one, through sudo (as root, with
# apt-get itself); without sudo it says what to install and fails.
# Run as root (as CI is), the user's part runs as "nobody" through runuser.
# sudo and apt-get are stand-ins that write down how they were called.
# Usage: check_deps_as_user.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$src/scripts/deps.sh" "$work/deps.sh"
chmod 644 "$work/deps.sh"
mkdir "$work/bin" "$work/nosudo" "$work/log"
chmod 777 "$work/log"
cat > "$work/bin/sudo" <<'EOS'
#!/bin/sh
echo "sudo $*" >> "$KAD_CALLS"
exec "$@"
EOS
cat > "$work/bin/apt-get" <<'EOS'
#!/bin/sh
echo "apt-get $*" >> "$KAD_CALLS"
EOS
chmod 755 "$work/bin/sudo" "$work/bin/apt-get"
# A PATH without sudo: only what the script runs.
for tool in dpkg-query id env; do
    ln -s "$(command -v $tool)" "$work/nosudo/$tool"
done
ln -s "$work/bin/apt-get" "$work/nosudo/apt-get"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if [ "$(id -u)" -eq 0 ]; then
    if ! command -v runuser >/dev/null 2>&1 || ! id nobody >/dev/null 2>&1; then
        echo "SKIP: running as root without runuser or the user nobody, so no ordinary user to run as"
        exit 77
    fi
    if ! runuser -u nobody -- true 2>/dev/null; then
        echo "SKIP: runuser cannot switch to the user nobody here"
        exit 77
    fi
    as_user() { runuser -u nobody -- "$@"; }
else
    as_user() { "$@"; }
fi

# run NAME PATH PACKAGES [ARGS]: deps.sh as the user; its output in $out,
# its exit code in $rc, the stand-ins' calls in $calls.
run() {
    name=$1 path=$2 packages=$3
    shift 3
    log="$work/log/$name"
    : > "$log"
    chmod 666 "$log"
    out=$(as_user env PATH="$path" KAD_CALLS="$log" ${packages:+KAD_DEPS_PACKAGES="$packages"} \
        /bin/sh "$work/deps.sh" "$@" 2>&1)
    rc=$?
    calls=$(cat "$log")
}

user=$(as_user id -un)
echo "as user: $user (uid $(as_user id -u))"
[ "$(as_user id -u)" -ne 0 ] || fail "the user's part runs as root"

# Everything the build needs is installed (CI installed it first).
run check "$work/bin:/usr/bin:/bin" "" --check
[ "$rc" -eq 0 ] || fail "--check finds packages missing: $out"
[ "$out" = "all packages installed" ] || fail "--check says: $out"

run installed "$work/bin:/usr/bin:/bin" ""
[ "$rc" -eq 0 ] || fail "with everything installed the script fails: $out"
[ -z "$calls" ] || fail "with everything installed the script still ran: $calls"

# One package missing: only that one is installed, through sudo.
missing=kad614-test-no-such-package
run missing "$work/bin:/usr/bin:/bin" "cmake $missing"
[ "$rc" -eq 0 ] || fail "installing a missing package fails: $out"
expected="sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
apt-get install -y -qq --no-install-recommends $missing"
[ "$calls" = "$expected" ] || fail "for one missing package the calls were:
$calls"

run check_missing "$work/bin:/usr/bin:/bin" "cmake $missing" --check
[ "$rc" -eq 1 ] || fail "--check exits $rc with a package missing"
[ "$out" = "missing packages: $missing" ] || fail "--check says: $out"
[ -z "$calls" ] || fail "--check installed: $calls"

# No sudo: a clear message that names the package, nothing run.
run nosudo "$work/nosudo" "cmake $missing"
[ "$rc" -eq 1 ] || fail "without sudo the script exits $rc"
case "$out" in
    *"apt-get install $missing"*) ;;
    *) fail "without sudo the message does not name the package: $out" ;;
esac
[ -z "$calls" ] || fail "without sudo it still ran: $calls"

# As root (when this test runs as root): apt-get itself, no sudo.
if [ "$(id -u)" -eq 0 ]; then
    log="$work/log/root"
    : > "$log"
    out=$(env PATH="$work/bin:/usr/bin:/bin" KAD_CALLS="$log" KAD_DEPS_PACKAGES="cmake $missing" \
        /bin/sh "$work/deps.sh" 2>&1)
    rc=$?
    calls=$(cat "$log")
    [ "$rc" -eq 0 ] || fail "as root the script fails: $out"
    expected="apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing"
    [ "$calls" = "$expected" ] || fail "as root the calls were:
$calls"
fi

[ "$failures" -eq 0 ] || exit 1
echo "deps.sh: all checks passed"
