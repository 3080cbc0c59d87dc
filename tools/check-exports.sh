#!/usr/bin/env bash
# Checks what a model library shows to the simulator that loads it.
# Usage: check-exports.sh OBJDUMP LIBRARY CLASSES NAME...
#   OBJDUMP  the objdump of the library's toolchain
#   CLASSES  1 if the library may also export the runtime's classes (C++ names in the
#            namespace Kestrel), else 0
#   NAME...  the entry points that must be exported, under exactly these names
# A Windows DLL must export exactly NAME... (plus the Kestrel classes with CLASSES 1) and import
# only system DLLs, so that it loads on a bare Windows. A Linux library must define exactly
# NAME... (plus the classes with CLASSES 1) among its dynamic symbols.
set -euo pipefail

if [ $# -lt 4 ]; then
    echo "usage: check-exports.sh OBJDUMP LIBRARY CLASSES NAME..." >&2
    exit 2
fi
objdump=$1
library=$2
classes=$3
shift 3
expected=$(printf '%s\n' "$@" | sort)
failed=0

# System DLLs that a Windows installation always has.
system_dll='^(kernel32|msvcrt|ucrtbase|ntdll|user32|advapi32|api-ms-win-[a-z0-9-]+)\.dll$'

case "$(head -c 2 "$library")" in
MZ)
    dump=$("$objdump" -p "$library")
    # The export name table: "[   0] AMI_Close", after "[Ordinal/Name Pointer] Table".
    exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
                   table && /^[[:space:]]*\[[[:space:]]*[0-9]+\]/ { print $NF; next }
                   table { table = 0 }' <<<"$dump" | sort)
    imports=$(awk '/DLL Name:/ { print $NF }' <<<"$dump" | sort -u)
    while IFS= read -r dll; do
        [ -n "$dll" ] || continue
        if ! grep -qiE "$system_dll" <<<"$dll"; then
            echo "$library: imports the non-system DLL $dll" >&2
            failed=1
        fi
    done <<<"$imports"
    ;;
*)
    # Defined dynamic symbols: "addr flags section size [version] name", section not *UND*.
    exports=$("$objdump" -T "$library" |
        awk '/^[0-9a-f]+ / && $0 !~ /\*UND\*/ && $2 ~ /^[gw]$/ { print $NF }' | sort -u)
    ;;
esac

if [ "$classes" = 1 ]; then
    shown=$(grep -vE '^_Z[A-Z]*7Kestrel' <<<"$exports" || true)
else
    shown=$exports
fi
if [ "$shown" != "$expected" ]; then
    echo "$library: exports differ from the required entry points" >&2
    echo "  required: $(tr '\n' ' ' <<<"$expected")" >&2
    echo "  exported: $(tr '\n' ' ' <<<"$shown")" >&2
    failed=1
fi
for name in "$@"; do
    grep -qxF "$name" <<<"$exports" || { echo "$library: $name is not exported" >&2; failed=1; }
done

if [ $failed -eq 0 ]; then
    echo "$library: exports exactly $(tr '\n' ' ' <<<"$expected")(imports checked for DLLs)"
fi
exit $failed
