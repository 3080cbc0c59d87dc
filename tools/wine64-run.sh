#!/usr/bin/env bash
# Runs a Windows x86-64 program under Wine: wine64-run.sh PROGRAM.exe [ARGS...]
#   wine64-run.sh --start-server   prepares $WINEPREFIX and keeps a wineserver running in it
#   wine64-run.sh --kill-server    stops that wineserver
#
# Starts the 64-bit loader of Debian's wine64 package by its installed path (the plain `wine`
# script tries the 32-bit loader first, which these machines cannot run), with all Wine
# diagnostics off. Uses $WINEPREFIX when it is set (tools/test-all.sh prepares one prefix for
# the whole run, since creating a prefix takes several seconds); otherwise creates a temporary
# prefix and removes it afterwards. The program's exit status is passed on.
set -uo pipefail

loader=${KESTREL_WINE64_LOADER:-}
if [ -z "$loader" ]; then
    while IFS= read -r path; do
        if [ -f "$path" ] && [ -x "$path" ]; then
            loader=$path
            break
        fi
    done < <(dpkg -L wine64 2>/dev/null | grep -E '/wine64$')
fi
if [ -z "$loader" ]; then
    echo "wine64-run: the 64-bit Wine loader was not found (is the wine64 package installed?)" >&2
    exit 127
fi
server=$(dirname "$loader")/wineserver64
[ -x "$server" ] || server=$(dirname "$loader")/wineserver

export WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

case "${1:-}" in
--start-server | --kill-server)
    if [ -z "${WINEPREFIX:-}" ]; then
        echo "wine64-run: $1 needs WINEPREFIX" >&2
        exit 2
    fi
    if [ "$1" = --kill-server ]; then
        exec "$server" -k
    fi
    "$server" -p || exit
    exec "$loader" wineboot --init >/dev/null 2>&1
    ;;
esac

if [ -n "${WINEPREFIX:-}" ]; then
    exec "$loader" "$@"
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine.XXXXXX")
export WINEPREFIX
"$loader" "$@"
status=$?
"$server" -k >/dev/null 2>&1
"$server" -w >/dev/null 2>&1
rm -rf "$WINEPREFIX"
exit $status
