#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test.
# Usage: bash tools/test-all.sh        (from the repository root; CI runs exactly this)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${KESTREL_JOBS:-$(nproc)}

# --- packages -------------------------------------------------------------------------------
packages=(cmake make g++ googletest libbenchmark-dev clang libclang-rt-14-dev)
# Cross builds: Linux i386 (run under qemu-i386), Windows x86 (run under 32-bit Wine, itself
# under qemu-i386 where the machine does not run i386 code) and Windows x86-64 (run under Wine).
packages+=(g++-multilib qemu-user g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64)
packages+=(wine32:i386 wine32-preloader:i386)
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
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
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
run_tests() { # run_tests <dir> [ctest options...]
    local dir=$1
    shift
    (cd "$root/build/$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" "$@")
}
# The Windows builds run their programs under Wine, in one prefix per build with one wineserver
# for all its programs: creating a prefix takes seconds (a minute under qemu), starting a program
# in a ready one does not. Whatever happens, the prefix's server and programs are stopped and the
# prefix removed.
wine_runner=
wine_start() { # wine_start <runner in tools/>
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine.XXXXXX")
    export WINEPREFIX
    wine_runner=$1
    bash "$root/tools/$wine_runner" --start-server
}
wine_done() {
    if [ -n "$wine_runner" ]; then
        bash "$root/tools/$wine_runner" --kill-server || true
        rm -rf "$WINEPREFIX"
        wine_runner=
    fi
}
trap wine_done EXIT

echo "== Linux x86-64 (the benchmarks are built, not run: README, \"Performance\")"
build linux-x86_64 -DKESTREL_BUILD_BENCH=ON
run_tests linux-x86_64

# Built with clang, so that every library and test keeps building (with the same bits) with it.
# Its own folder: switching an existing build's compiler would drop its other settings.
echo "== Linux x86-64 with clang, AddressSanitizer and UndefinedBehaviorSanitizer"
build linux-x86_64-clang-sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKESTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests linux-x86_64-clang-sanitize

# --- AMI parameter reader: libFuzzer run under ASan and UBSan (clang, its own build) --------
# Fuzzes the parameter-tree parser and the reader for about a minute from the committed seed
# corpus; any crash, leak, undefined behaviour or broken promise fails the run, and the input
# that caused it is kept in build/fuzz/.
echo "== Fuzzing the AMI parameter reader (60 s)"
fuzz_dir="$root/build/fuzz"
cmake -S "$root" -B "$fuzz_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKESTREL_BUILD_FUZZ=ON -DKESTREL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_dir" -j "$jobs" --target ami_param_fuzz
rm -rf "$fuzz_dir/corpus" && mkdir -p "$fuzz_dir/corpus"
if ! "$fuzz_dir/tests/fuzz/ami_param_fuzz" -max_total_time=60 -timeout=10 -print_final_stats=1 \
    -dict="$root/tests/fuzz/ami_param.dict" -artifact_prefix="$fuzz_dir/" \
    "$fuzz_dir/corpus" "$root/tests/fuzz/corpus" >"$fuzz_dir/fuzz.log" 2>&1; then
    tail -n 60 "$fuzz_dir/fuzz.log"
    echo "test-all: the AMI parameter fuzzer failed; the input is saved in build/fuzz/" >&2
    exit 1
fi
grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$fuzz_dir/fuzz.log" || true

# --- build matrix: Linux i386, Windows x86, Windows x86-64 ----------------------------------
echo "== Linux i386 (tests under qemu-i386)"
build linux-i386 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-linux-i386.cmake"
run_tests linux-i386

# 32-bit Wine runs natively where the kernel runs i386 programs and through qemu-i386 elsewhere.
# Where it runs natively, the suite runs through qemu-i386 as well, so that a change that breaks
# either way fails here, whichever machine this runs on.
# Under qemu-i386, Wine loses track of a thread's own data once a process has started a second
# thread (qemu keeps one descriptor table for all of them), and such a process has been seen to
# crash on its way out after its tests passed: there a test program that fails runs once more,
# and ctest lists it. Under Wine a test that hangs is stopped after ten minutes.
windows_x86_tests() { # windows_x86_tests <native|qemu-i386>: the way wine32-run.sh takes
    local retry=()
    if [ "$1" = qemu-i386 ]; then
        retry=(--repeat until-pass:2)
    fi
    wine_start wine32-run.sh
    run_tests windows-x86 --timeout 600 "${retry[@]}"
    wine_done
}
wine32_way=$(bash "$root/tools/wine32-run.sh" --how)
echo "== Windows x86 (tests under 32-bit Wine: $wine32_way)"
build windows-x86 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-windows-x86.cmake"
windows_x86_tests "$wine32_way"
if [ "$wine32_way" = native ]; then
    echo "== Windows x86 again, tests under 32-bit Wine through qemu-i386 (KESTREL_WINE32_QEMU=1)"
    export KESTREL_WINE32_QEMU=1
    windows_x86_tests qemu-i386
    unset KESTREL_WINE32_QEMU
fi

echo "== Windows x86-64 (tests under Wine)"
build windows-x86_64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-windows-x86_64.cmake"
wine_start wine64-run.sh
run_tests windows-x86_64 --timeout 600
wine_done
# --- end of build matrix ---------------------------------------------------------------------
