#!/usr/bin/env bash
# Runs a Windows x86-64 program under Wine: wine64-run.sh PROGRAM.exe [ARGS...]
#   wine64-run.sh --start-server   prepares $WINEPREFIX and keeps a wineserver running in it
#   wine64-run.sh --kill-server    stops that wineserver
#
# Starts the 64-bit loader of Debian's wine64 package by its installed path (the plain `wine`
# script tries the 32-bit loader first, which these machines cannot execute). Uses $WINEPREFIX
# when it is set, otherwise a temporary prefix (tools/wine-common.sh). The program's exit status
# is passed on.
set -uo pipefail
# shellcheck source=tools/wine-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"

export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wine_loader=${KESTREL_WINE64_LOADER:-}
if [ -z "$wine_loader" ]; then
    wine_loader=$(wine_package_file wine64 '/wine64$') || exit 127
fi
wine_server=$(dirname "$wine_loader")/wineserver64
[ -x "$wine_server" ] || wine_server=$(dirname "$wine_loader")/wineserver

wine_prepare() { :; }

wine_main "$@"
