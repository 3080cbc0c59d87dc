#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test.
# Usage: bash tools/test-all.sh        (from the repository root; CI runs exactly this)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

# --- packages -------------------------------------------------------------------------------
packages=(cmake make g++ googletest libbenchmark-dev clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "test-all: missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    echo "test-all: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# --- decimal-comma locale for the parameter reader's locale test (skipped when absent) ------
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "test-all: generating the de_DE.UTF-8 locale"
        dpkg -s locales >/dev/null 2>&1 ||
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales >/dev/null
        localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "test-all: localedef failed" >&2
    else
        echo "test-all: de_DE.UTF-8 is missing; the locale test will be skipped" >&2
    fi
fi

# --- builds ---------------------------------------------------------------------------------
build() { # build <dir> <cmake args...>
    local dir=$1
    shift
    cmake -S "$root" -B "$root/build/$dir" "$@" >/dev/null
    cmake --build "$root/build/$dir" -j "$jobs"
}
run_tests() { # run_tests <dir>
    (cd "$root/build/$1" && ctest --output-on-failure -j "$jobs")
}

echo "== Linux x86-64"
build linux-x86_64
run_tests linux-x86_64

echo "== Linux x86-64, AddressSanitizer and UndefinedBehaviorSanitizer"
build linux-x86_64-sanitize -DKESTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests linux-x86_64-sanitize
