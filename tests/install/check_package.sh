#!/bin/sh
# Builds the Debian package of this build in a temporary directory and checks
# it: the files a desktop install needs, the dependencies dpkg-shlibdeps finds
# (the Qt, SQLite and Paradox runtime libraries the executable links) plus the
# Qt platform plugins, and that apt on this Debian system would install it
# (simulated).
#   check_package.sh <build dir>
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$out"/*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "expected one package, got: $deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 pxlib1 \
           qt6-qpa-plugins fonts-liberation2; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$lib\b" || fail "no dependency on $lib"
done

dpkg-deb -c "$deb" | awk '{print $NF}' >"$out/files"
for path in ./usr/bin/kad614 ./usr/share/kad614/menAstrand.bin ./usr/share/kad614/614KManual.pdf \
            ./usr/share/applications/org.kad614.Kad614.desktop \
            ./usr/share/metainfo/org.kad614.Kad614.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.kad614.Kad614.svg \
            ./usr/share/icons/hicolor/48x48/apps/org.kad614.Kad614.png; do
    grep -qx "$path" "$out/files" || fail "package lacks $path"
done
# Nothing from the build tree or the tests slips in.
if grep -q 'settings.ini\|kad_sibling\|test_\|probe' "$out/files"; then fail "package holds build leftovers"; fi

apt-get install -s "$deb" >"$out/apt.log" 2>&1 || { cat "$out/apt.log" >&2; fail "apt would not install the package"; }
grep -q "^Inst kad614 " "$out/apt.log" || { cat "$out/apt.log" >&2; fail "apt plans no install of kad614"; }
echo "package $(basename "$deb") checked"
