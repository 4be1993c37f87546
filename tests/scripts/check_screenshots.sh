#!/bin/sh
# The screenshot tool on a virtual desktop of its own (Xvfb on a free display,
# with openbox stacking the windows): every window and report it shows must
# be made and saved. Skips (77) only where there is no Xvfb or openbox.
# Usage: check_screenshots.sh <kad_screenshots executable>
set -u
exe=$1
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
work=$(mktemp -d)
xpid=
wpid=
cleanup() {
    [ -n "$wpid" ] && kill "$wpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
n=0
while [ ! -s "$work/display" ] && [ $n -lt 100 ]; do
    sleep 0.1
    n=$((n + 1))
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
wpid=$!
sleep 1

QT_QPA_PLATFORM=xcb "$exe" "$work/shots"
rc=$?
if [ $rc -ne 0 ]; then
    echo "kad_screenshots failed (exit code $rc)"
    exit 1
fi
pictures=$(find "$work/shots" -name '*.png' | wc -l)
reports=$(find "$work/shots" -name 'report-*.pdf' | wc -l)
echo "$pictures pictures, $reports reports"
if [ "$pictures" -lt 30 ] || [ "$reports" -lt 6 ]; then
    echo "too few pictures or reports"
    exit 1
fi
exit 0
