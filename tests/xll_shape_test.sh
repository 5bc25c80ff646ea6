#!/usr/bin/env bash
# The shape of quorlin.xll as Excel sees it, read from its PE headers: what it
# exports and imports, its calling convention, that it brings no threading
# runtime into Excel's process, and its version resource.
# Usage: xll_shape_test.sh OBJDUMP XLL stdcall|plain OBJECT_LIST
# (OBJECT_LIST names the object files the add-in is linked from, one a line,
# as the build tree lists them.)
set -uo pipefail
objdump="$1" xll="$2" convention="$3"
mapfile -t objects <"$4"
# shellcheck source=tests/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

headers=$("$objdump" -p "$xll")

grep -qx $'\tDLL' <<<"$headers"
check "the file is a DLL" $? ""

exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
want="MW xlAddInManagerInfo xlAutoAdd xlAutoClose xlAutoOpen xlAutoRegister xlAutoRemove "
[[ "$exports" == "$want" ]]
check "exactly the seven entry points are exported" $? "exported: $exports"

dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')
[[ "$dlls" == "KERNEL32.dll msvcrt.dll XLCALL32.DLL " || "$dlls" == "KERNEL32.dll XLCALL32.DLL msvcrt.dll " ]]
check "imports only from XLCALL32.DLL and Windows' own DLLs" $? "imports from: $dlls"

! grep -qiE 'libstdc\+\+|libgcc_s|libwinpthread' <<<"$dlls"
check "no runtime DLL beside it" $? "imports from: $dlls"

# The names the file imports from one DLL, each followed by a space.
imports_from() {
  awk -v dll="$1" '/DLL Name:/ { inside = ($3 == dll); next }
                   inside && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }
                   inside && NF == 0 { inside = 0 }' <<<"$headers" | tr '\n' ' '
}

from_xlcall=$(imports_from XLCALL32.DLL)
[[ "$from_xlcall" == "Excel4v " ]]
check "XLCALL32.DLL gives Excel4v only" $? "imported from XLCALL32.DLL: $from_xlcall"

kernel32=$(imports_from KERNEL32.dll)
for threading in AddVectoredExceptionHandler CreateEventA DuplicateHandle; do
  ! grep -qw "$threading" <<<"$kernel32"
  check "no threading runtime: $threading is not imported" $? "imported from KERNEL32.dll: $kernel32"
done

# The TLS callbacks: the C runtime's own two, and none of a threading runtime.
width=$([[ $(sed -n 's/^Magic\s*\(\S*\).*/\1/p' <<<"$headers") == 020b ]] && echo 8 || echo 4)
image_base=$((0x$(sed -n 's/^ImageBase\s*//p' <<<"$headers")))
# The pointer-sized little-endian value at a virtual address of the file.
pointer_at() {
  local bytes value="" i
  bytes=$("$objdump" -s --start-address="$1" --stop-address="$(($1 + width))" "$xll" |
    awk -v words=$((width / 4)) '/^ [0-9a-f]+ / { for (i = 2; i <= 1 + words; i++) printf "%s", $i }')
  for ((i = ${#bytes} - 2; i >= 0; i -= 2)); do value+="${bytes:i:2}"; done
  echo $((0x${value:-0}))
}
tls_rva=$(awk '/Thread Storage Directory/ { print $3 }' <<<"$headers")
callbacks=0
if ((0x${tls_rva:-0})); then
  at=$(pointer_at $((image_base + 0x$tls_rva + 3 * width)))
  while ((at)) && (($(pointer_at "$at"))); do
    callbacks=$((callbacks + 1))
    at=$((at + width))
  done
fi
((callbacks <= 2))
check "at most the C runtime's two TLS callbacks" $? "TLS callbacks: $callbacks"

symbols=$("$objdump" -t "${objects[@]}")
if [[ "$convention" == stdcall ]]; then
  for decorated in _MW@4 _xlAutoOpen@0 _xlAutoClose@0 _xlAutoRegister@4 _xlAutoAdd@0 \
    _xlAutoRemove@0 _xlAddInManagerInfo@4 _Excel4v@16; do
    grep -qE " ${decorated}\$" <<<"$symbols"
    check "callee-cleans $decorated" $? ""
  done
else
  for plain in MW xlAutoOpen xlAutoClose xlAutoRegister xlAutoAdd xlAutoRemove xlAddInManagerInfo Excel4v; do
    grep -qE " ${plain}\$" <<<"$symbols"
    check "undecorated $plain" $? ""
  done
fi

resources=$(strings -e l "$xll")
for value in Quorlin Veltrane 1.0.0; do
  grep -qx "$value" <<<"$resources"
  check "version resource holds $value" $? ""
done

finish
