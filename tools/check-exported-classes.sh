#!/usr/bin/env bash
# Checks which runtime classes a Windows model DLL exports.
# Usage: check-exported-classes.sh OBJDUMP DLL CLASS...
#   CLASS   +Name: the DLL must export members of Kestrel::Name;
#           -Name: the DLL must export nothing of Kestrel::Name.
#           Name is a plain class name (DFModel) or, after '=', its mangled form with the
#           length prefix, for templates (=3FIRIdLb0EE is FIR<double, false>).
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: check-exported-classes.sh OBJDUMP DLL [+|-]CLASS..." >&2
    exit 2
fi
objdump=$1
library=$2
shift 2

exports=$("$objdump" -p "$library" |
    awk '/\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
         table && /^[[:space:]]*\[[[:space:]]*[0-9]+\]/ { print $NF; next }
         table { table = 0 }')

failed=0
for entry in "$@"; do
    sign=${entry:0:1}
    name=${entry:1}
    if [ "${name:0:1}" = "=" ]; then
        mangled=${name:1}
    else
        mangled="${#name}${name}"
    fi
    # Members (_ZN...), vtables (_ZTV...), type information (_ZTI, _ZTS) of Kestrel::<class>.
    count=$(grep -cE "^_Z(T[VIS])?N7Kestrel${mangled}" <<<"$exports" || true)
    case $sign in
    +) [ "$count" -gt 0 ] || { echo "$library: Kestrel::$name is not exported" >&2; failed=1; } ;;
    -) [ "$count" -eq 0 ] || { echo "$library: Kestrel::$name is exported" >&2; failed=1; } ;;
    *) echo "check-exported-classes: bad class argument '$entry'" >&2; exit 2 ;;
    esac
done
[ $failed -eq 0 ] && echo "$library: runtime class exports as required"
exit $failed
