#!/bin/sh
# Usage: check_no_widgets.sh CONTROL PROBE...
# Fails when a probe loads Qt Widgets or Qt Print Support, or when the
# control probe (which links Qt Widgets) does not: then the check itself
# would see nothing.
forbidden='libQt6(Widgets|PrintSupport)\.so'

control=$1
shift
if ! loaded=$(ldd "$control"); then
    echo "cannot list the libraries of $control"
    exit 1
fi
if ! printf '%s\n' "$loaded" | grep -Eq "$forbidden"; then
    echo "the control probe links Qt Widgets, yet they are not among its libraries:"
    printf '%s\n' "$loaded"
    exit 1
fi

status=0
for probe in "$@"; do
    name=$(basename "$probe")
    if ! loaded=$(ldd "$probe"); then
        echo "$name: cannot list its libraries"
        status=1
        continue
    fi
    if ! printf '%s\n' "$loaded" | grep -q 'libQt6Core\.so'; then
        echo "$name: Qt Core is not among its libraries, so the list says nothing:"
        printf '%s\n' "$loaded"
        status=1
        continue
    fi
    found=$(printf '%s\n' "$loaded" | grep -E "$forbidden")
    if [ -n "$found" ]; then
        echo "$name: ${name#linkprobe_} brings in what only the windows may link:"
        printf '%s\n' "$found"
        status=1
    else
        echo "$name: no Qt Widgets, no Qt Print Support"
    fi
done
exit $status
