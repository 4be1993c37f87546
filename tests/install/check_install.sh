#!/bin/sh
# Installs the build into a temporary staging tree and checks it the way a
# user's desktop and a fresh account see it:
#   check_install.sh <build dir> <paths probe executable>
# The tree: executable, data files, manual, menu entry, icons, software-centre
# description (the last two validated by the Debian tools). Then, with a
# temporary HOME: the path lookup beside the installed executable finds the
# shipped files in <prefix>/share/kad614 and the settings under HOME, and the
# installed executable itself, started offscreen, writes its settings there
# (it does so before its first-run question) and nothing beside itself.
set -eu
build=$1
probe=$2
stage=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$stage"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >"$stage/install.log" || {
    cat "$stage/install.log" >&2; fail "cmake --install"; }
prefix="$stage/root/usr"
id=org.kad614.Kad614

# --- the tree ---------------------------------------------------------------
[ -x "$prefix/bin/kad614" ] || fail "no executable in <prefix>/bin"
for name in menAstrand.bin womenAstrand.bin heartRateFactorAstrand.bin whomenpar.bin whowomenpar.bin \
            Male_class.num Female_class.num 614KManual.pdf; do
    [ -s "$prefix/share/kad614/$name" ] || fail "missing or empty share/kad614/$name"
done
desktop="$prefix/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no menu entry"
desktop-file-validate "$desktop" || fail "menu entry does not validate"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "menu entry starts '$exec_name', which is not installed"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon_name" = "$id" ] || fail "menu entry names icon '$icon_name'"
[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$png" ] || fail "no ${size}px icon"
    # The PNG header carries width and height as big-endian 32-bit numbers.
    set -- $(od -An -tu1 -j16 -N8 "$png")
    width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
    height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "${size}px icon is ${width}x$height"
done
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo names another menu entry"

# --- lookup from the installed place, fresh account --------------------------
home="$stage/home"
mkdir -p "$home"
cp "$probe" "$prefix/bin/kad_paths_probe"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$prefix/bin/kad_paths_probe" 614KManual.pdf >"$stage/probe.out" ||
    fail "paths probe"
rm "$prefix/bin/kad_paths_probe"
grep -qx "settings $home/.config/kad614/settings.ini" "$stage/probe.out" || {
    cat "$stage/probe.out" >&2; fail "settings not under HOME"; }
files=$(grep -c '^file ' "$stage/probe.out")
[ "$files" -eq 8 ] || fail "probe reported $files files"
grep '^file ' "$stage/probe.out" | while read -r _ name path; do
    [ "$path" = "$prefix/share/kad614/$name" ] || fail "$name found at $path"
done

# --- the command-line companion, fresh account -------------------------------
# It looks for the database where the program would, and creates nothing.
cli="$prefix/bin/kad614-cli"
[ -x "$cli" ] || fail "no kad614-cli in <prefix>/bin"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$cli" --help >"$stage/cli.out" || fail "kad614-cli --help"
if env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$cli" info >"$stage/cli.out" 2>"$stage/cli.err"; then
    fail "kad614-cli info succeeded without a database"
fi
[ "$(wc -l <"$stage/cli.err")" -eq 1 ] && grep -q "$home/.local/share/KadDB30/kad.s3db" "$stage/cli.err" || {
    cat "$stage/cli.err" >&2; fail "kad614-cli did not name the missing database in one line"; }
[ ! -e "$home/.local/share/KadDB30" ] && [ ! -e "$home/.config/kad614" ] || fail "kad614-cli created files"

# --- the installed executable, fresh account ---------------------------------
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/kad614" >"$stage/run.log" 2>&1 &
pid=$!
settings="$home/.config/kad614/settings.ini"
tries=0
while [ ! -s "$settings" ] && kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
[ -s "$settings" ] || { cat "$stage/run.log" >&2; fail "the installed program wrote no settings under HOME"; }
grep -qx "Optional Path=$home/.local/share/KadDB30/kad.s3db" "$settings" || {
    cat "$settings" >&2; fail "the database is not proposed in the user's data directory"; }
[ ! -e "$prefix/bin/settings.ini" ] || fail "settings.ini written beside the installed executable"
echo "installed tree and fresh-account start checked"
