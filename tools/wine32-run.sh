#!/usr/bin/env bash
# Runs a Windows x86 program under Debian's 32-bit Wine: wine32-run.sh PROGRAM.exe [ARGS...]
#   wine32-run.sh --start-server   prepares $WINEPREFIX (win32) and keeps a wineserver running
#   wine32-run.sh --kill-server    stops that wineserver
#   wine32-run.sh --how            prints how programs run here: "native" or "qemu-i386"
#
# Where the kernel runs i386 programs, Wine runs as Debian installs it. Most build machines do
# not, and there Wine's i386 loader runs under qemu-i386. KESTREL_WINE32_QEMU=1 takes the
# qemu-i386 way on any machine, so that a machine that runs i386 programs tests it too.
#
# Under qemu, Wine takes its own folder from the running program's path, which is the program
# qemu runs, and starts every child process (wineboot, its services) from that folder: first
# through its `wine-preloader`, then, where that cannot be run, through its `wine`. So each
# prefix gets a folder of its own, $WINEPREFIX/i386-loader, laid out as Wine expects:
#   lib/wine/wine               a script that runs the i386 `wine` loader of wine32 under
#                               qemu-i386 through wine-preloader.i386
#   lib/wine/wine-preloader.i386  a copy of the static preloader of wine32-preloader (a link
#                               would make Wine take the link target's folder for its own). It
#                               is not named `wine-preloader`, so that child processes start
#                               through `wine`, under qemu-i386, on any machine: where the kernel
#                               runs i386 programs it would run that preloader itself, handing it
#                               the `wine` script as the loader, which it cannot load, and no
#                               child would start (wineboot would wait for them).
#   lib/wine/wineserver         the wineserver script beside the i386 loader
#   lib/i386-linux-gnu/wine     the i386 Wine libraries (i386-unix/ntdll.so, ...)
#   share/wine                  Wine's data (wine.inf, ...)
# Uses $WINEPREFIX when it is set, otherwise a temporary prefix (tools/wine-common.sh). The
# program's exit status is passed on.
set -uo pipefail
# shellcheck source=tools/wine-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"

export WINEARCH=win32
# No Mono, no Gecko, and no debugger started when one of Wine's services crashes under qemu.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
# Those crashes would otherwise leave qemu core files in the programs' folders.
ulimit -c 0

loader=$(wine_package_file wine32:i386 '/wine$') || exit 127
wine_server=$(dirname "$loader")/wineserver
if [ ! -x "$wine_server" ]; then
    echo "wine32-run: no wineserver beside $loader" >&2
    exit 127
fi

# Builds the folder in a temporary one renamed at the end, so that programs started together in
# a prefix without it never see half of it.
make_loader_folder() { # make_loader_folder <folder>
    local qemu preloader libraries data building
    qemu=$(command -v qemu-i386) || {
        echo "wine32-run: qemu-i386 was not found (is the qemu-user package installed?)" >&2
        return 1
    }
    preloader=$(wine_package_file wine32-preloader:i386 '/wine-preloader(\.static)?$') &&
        libraries=$(wine_package_file libwine:i386 '/i386-unix/ntdll\.so$') &&
        data=$(wine_package_file libwine:i386 '/wine\.inf$') || return
    libraries=$(dirname "$(dirname "$libraries")")
    data=$(dirname "$data")

    building=$(mktemp -d "$1.XXXXXX") || return
    local wine=$building/lib/wine
    if ! {
        mkdir -p "$wine" "$building/lib/i386-linux-gnu" "$building/share" &&
            cp -L "$preloader" "$wine/wine-preloader.i386" &&
            ln -s "$wine_server" "$wine/wineserver" &&
            ln -s "$libraries" "$building/lib/i386-linux-gnu/wine" &&
            ln -s "$data" "$building/share/wine" &&
            printf '#!/usr/bin/env bash\n# %s\nexport WINELOADERNOEXEC=1\nexec %q %q %q "$@"\n' \
                "The i386 Wine loader under qemu-i386 (made by tools/wine32-run.sh)." \
                "$qemu" "$1/lib/wine/wine-preloader.i386" "$loader" >"$wine/wine" &&
            chmod +x "$wine/wine"
    }; then
        rm -rf "$building"
        return 1
    fi
    mv -T "$building" "$1" 2>/dev/null || rm -rf "$building"
    [ -x "$1/lib/wine/wine" ]
}

# Where the kernel runs i386 programs itself (some x86-64 machines do, others not), Debian's
# 32-bit Wine runs as it is, unless KESTREL_WINE32_QEMU=1 asks for qemu-i386.
uses_qemu() {
    [ "${KESTREL_WINE32_QEMU:-0}" = 1 ] || ! "$loader" --version >/dev/null 2>&1
}

wine_prepare() {
    mkdir -p "$WINEPREFIX" || return
    if ! uses_qemu; then
        wine_loader=$loader
        return 0
    fi
    local folder=$WINEPREFIX/i386-loader
    [ -x "$folder/lib/wine/wine" ] || make_loader_folder "$folder" || return
    wine_loader=$folder/lib/wine/wine
}

if [ "${1:-}" = --how ]; then
    if uses_qemu; then echo qemu-i386; else echo native; fi
    exit 0
fi

wine_main "$@"
