# Shared part of tools/wine64-run.sh and tools/wine32-run.sh, which source it. Both take:
#   RUNNER PROGRAM.exe [ARGS...]   runs the program under Wine and passes on its exit status (in
#                                  a prefix of $WINEPREFIX, its output once it has ended)
#   RUNNER --start-server          prepares $WINEPREFIX and keeps a wineserver running in it
#   RUNNER --kill-server           stops that wineserver and every program of the prefix
#
# The runner sets wine_server (the wineserver to use) and defines wine_prepare, which readies
# what $WINEPREFIX needs and sets wine_loader (the command that starts a Windows program); then
# it calls wine_main "$@". Wine's diagnostics are off. Without $WINEPREFIX a program runs in a
# temporary prefix, removed afterwards; tools/test-all.sh prepares one prefix for all programs of
# a run instead, since creating a prefix takes seconds (a minute under qemu).
# shellcheck shell=bash disable=SC2154 # wine_loader and wine_server come from the runner

export WINEDEBUG=-all

# wine_package_file <package> <regex>: prints the first file of the installed package whose path
# matches the regex.
wine_package_file() {
    local path
    while IFS= read -r path; do
        if [ -f "$path" ]; then
            printf '%s\n' "$path"
            return 0
        fi
    done < <(dpkg -L "$1" 2>/dev/null | grep -E "$2")
    echo "${0##*/}: no file matching '$2' in the package $1 (is it installed?)" >&2
    return 1
}

# Creates $WINEPREFIX and leaves a wineserver running in it with Wine's services started. Wine's
# background services inherit the standard output and error of the program that starts them,
# so a pipe given to that program would stay open until the server stops: every step here
# writes to /dev/null. Wine's own exit statuses say little here (under qemu, wineboot and the
# services may crash or be killed on their way out, without harm), so the prefix's registry
# tells whether the boot worked. Under qemu a boot has also been seen to hang (two of Wine's
# own processes each waiting for the other): each step has a time limit, and a boot that does
# not finish is started again in an emptied prefix, up to three times.
wine_start_server() {
    wine_prepare || return
    local attempt
    for attempt in 1 2 3; do
        if wine_boot; then
            return 0
        fi
        wine_kill_server
        # Everything but what wine_prepare made (the loader folder under qemu).
        find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name i386-loader -exec rm -rf {} +
        if [ "$attempt" -lt 3 ]; then
            echo "${0##*/}: Wine's start in $WINEPREFIX did not finish; starting it again" >&2
        fi
    done
    echo "${0##*/}: Wine could not create the prefix $WINEPREFIX" >&2
    return 1
}

# One boot of the prefix (seconds natively, up to a minute under qemu).
wine_boot() {
    wine_within_limit "$wine_loader" wineboot.exe -i || return
    wine_within_limit "$wine_server" -w || return
    [ -f "$WINEPREFIX/system.reg" ] || return
    "$wine_server" -p >/dev/null 2>&1 || return
    wine_within_limit "$wine_loader" cmd.exe /c exit
}

# wine_within_limit <command...>: runs the command with its output discarded; fails only if it
# has not finished after five minutes.
wine_within_limit() {
    timeout -k 10 300 "$@" >/dev/null 2>&1
    local status=$?
    [ $status -ne 124 ] && [ $status -ne 137 ]
}

# Stops the wineserver of $WINEPREFIX, with every program still running in the prefix, and waits
# until it has gone.
wine_kill_server() {
    "$wine_server" -k >/dev/null 2>&1
    "$wine_server" -w >/dev/null 2>&1
    return 0
}

# Runs the program in $WINEPREFIX, its output passed on through files once it has ended. A
# prefix's server and services stay after a program, and under qemu they have been seen to keep
# the program's standard output open after it ended (the server holds a Windows handle's
# descriptor): a caller reading it through a pipe, as ctest does, would wait for them.
wine_run_passing_output_on() {
    local out err status
    out=$(mktemp "$WINEPREFIX/output.XXXXXX") && err=$(mktemp "$WINEPREFIX/errors.XXXXXX") ||
        return 127
    "$wine_loader" "$@" >"$out" 2>"$err"
    status=$?
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    return $status
}

wine_main() {
    case "${1:-}" in
    --start-server | --kill-server)
        if [ -z "${WINEPREFIX:-}" ]; then
            echo "${0##*/}: $1 needs WINEPREFIX" >&2
            return 2
        fi
        if [ "$1" = --start-server ]; then
            wine_start_server
        else
            wine_kill_server
        fi
        return
        ;;
    esac

    if [ -n "${WINEPREFIX:-}" ]; then
        wine_prepare || return 127
        wine_run_passing_output_on "$@"
        return
    fi

    # A temporary prefix, its services started as --start-server starts them: out of sight, so
    # that only the program's own output and exit status reach the caller. (Started by the
    # program's own Wine, they would write to its standard error, and under qemu some of them
    # crash, harmlessly, on their way out.)
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine.XXXXXX") || return 127
    export WINEPREFIX
    local status=127
    if wine_start_server; then
        "$wine_loader" "$@"
        status=$?
    fi
    wine_kill_server
    rm -rf "$WINEPREFIX"
    return $status
}
