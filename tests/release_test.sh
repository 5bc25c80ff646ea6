#!/usr/bin/env bash
# ./release as the team and Excel users meet it: the same zip from two clones
# in two folders, at two times, in two time zones and locales; its contents;
# the acceptance workbook read back by LibreOffice; signing with a throwaway
# certificate authority (both ways of giving the password), verified, still the
# reproducible build's Authenticode digest, still the right shape, and still
# working under Wine; and a bad key that leaves nothing in dist/.
# Usage: release_test.sh ROOT
# ROOT is a checkout whose win32, win64 and release trees are built (./check
# builds them first); the release is made from its HEAD.
set -uo pipefail
root=$(readlink -f "$1")
source "$root/tests/expect.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wine_run="$root/cmake/wine-run"
zip_name="quorlin-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/win64/CMakeCache.txt")-windows.zip"

# A release in a fresh clone of ROOT's HEAD; prints the zip's path.
release_in() {  # folder, environment assignments...
  local folder="$1"
  shift
  git clone -q "$root" "$folder" || return 1
  (cd "$folder" && env "$@" ./release >"$folder.out" 2>"$folder.err") || {
    cat "$folder.err"
    return 1
  }
  echo "$folder/dist/$zip_name"
}

first=$(release_in "$scratch/one" TZ=UTC LC_ALL=C)
expect "a release from a fresh clone" "0" "$?"
sleep 2
second=$(release_in "$scratch/elsewhere/two" TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 USER=someone-else)
expect "a second release elsewhere, later" "0" "$?"
cmp -s "$first" "$second"
expect "the same bytes from both" "0" "$?"
expect "the path and the SHA-256 printed" "$first
$(sha256sum "$first" | cut -d' ' -f1)" "$(cat "$scratch/one.out")"
expect "unsigned, and it says so" "1" "$(grep -c 'not signed' "$scratch/one.err")"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q "$first")
expect "the zip's files" "32-bit/quorlin.xll
64-bit/quorlin.xll
Quorlin guide.html
acceptance.xlsx
SHA256SUMS" "$(unzip -Z1 "$first")"
(cd "$scratch/unpacked" && sha256sum --quiet -c SHA256SUMS)
expect "SHA256SUMS holds" "0" "$?"
for bits in 32 64; do
  cmp -s "$scratch/unpacked/$bits-bit/quorlin.xll" "$root/build/win$bits/quorlin.xll"
  expect "the $bits-bit file is the one the win$bits tree built" "0" "$?"
done
guide="$scratch/unpacked/Quorlin guide.html"
for words in "File ▸ Account ▸ About Excel" "Unblock-File" "%APPDATA%\\Microsoft\\AddIns" \
  "Disable all Application Add-ins" "The file format and extension" "acceptance.xlsx" \
  "These files are not signed" "Removing it"; do
  expect "the guide tells: $words" "1" "$(grep -cF -- "$words" "$guide" | sed 's/^[1-9][0-9]*$/1/')"
done

"$root/build/release/tests/case_table" >"$scratch/cases"
/usr/bin/python3 "$root/tests/workbook_test.py" "$scratch/cases" "$scratch/unpacked/acceptance.xlsx"
expect "the workbook through LibreOffice" "0" "$?"

# A throwaway certificate authority and code-signing certificate.
pki="$scratch/pki"
mkdir "$pki"
(
  cd "$pki" &&
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
      -subj "/CN=Quorlin Throwaway CA" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign,cRLSign" &&
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
      -subj "/CN=Quorlin Throwaway Signer" &&
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext &&
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem \
      -days 2 -extfile signer.ext &&
    head -c 24 /dev/urandom | base64 >password &&
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
      -passout file:password
) >"$pki.log" 2>&1
expect "a throwaway signing certificate" "0" "$?"

signed=$(release_in "$scratch/signed" QUORLIN_SIGN_PKCS12="$pki/signer.p12" \
  QUORLIN_SIGN_PASSWORD_FILE="$pki/password")
expect "a signed release, the password from a file" "0" "$?"
signed_env=$(release_in "$scratch/signed-env" QUORLIN_SIGN_PKCS12="$pki/signer.p12" \
  QUORLIN_SIGN_PASSWORD="$(cat "$pki/password")")
expect "a signed release, the password from the environment" "0" "$?"
cmp -s "$signed" "$signed_env"
expect "the same signed bytes either way" "0" "$?"
expect "the password is not printed" "0" \
  "$(cat "$scratch"/signed*.out "$scratch"/signed*.err | grep -cF -- "$(cat "$pki/password")")"
mkdir "$scratch/signed-unpacked"
(cd "$scratch/signed-unpacked" && unzip -q "$signed")
expect "the guide names the signer" "1" \
  "$(grep -c 'signed with Authenticode by Quorlin Throwaway Signer' "$scratch/signed-unpacked/Quorlin guide.html")"
for bits in 32 64; do
  file="$scratch/signed-unpacked/$bits-bit/quorlin.xll"
  osslsigncode verify -CAfile "$pki/ca.pem" -in "$file" >"$scratch/verify-$bits" 2>&1
  expect "the $bits-bit file verifies against the authority" "0" "$?"
  digest=$(sed -n 's/^Current message digest *: *\([0-9A-F]*\).*/\1/p' "$scratch/verify-$bits")
  expect "the $bits-bit file's Authenticode digest is the unsigned build's" \
    "$(/usr/bin/python3 "$root/tests/authenticode_digest.py" "$scratch/unpacked/$bits-bit/quorlin.xll")" "$digest"
  objdump="$(sed -n 's/^QUORLIN_OBJDUMP:FILEPATH=//p' "$root/build/win$bits/CMakeCache.txt")"
  convention=$([[ $bits == 32 ]] && echo stdcall || echo plain)
  bash "$root/tests/xll_shape_test.sh" "$objdump" "$file" "$convention" \
    "$root"/build/win$bits/addin/CMakeFiles/quorlin.dir/quorlin.cpp.obj \
    "$root"/build/win$bits/addin/CMakeFiles/quorlin_host_call.dir/host_call.cpp.obj >"$scratch/shape-$bits"
  expect "the signed $bits-bit file keeps its shape" "0" "$?"

  # The signed file beside our host programs: the life-cycle and MW tests, and mw.
  run="$scratch/run-$bits"
  mkdir "$run" "$run/gtest"
  cp "$root/build/win$bits/mw.exe" "$root/build/win$bits/XLCALL32.DLL" "$file" "$run/"
  cp "$root/build/win$bits/gtest/addin_tests.exe" "$root/build/win$bits/gtest/XLCALL32.DLL" \
    "$file" "$run/gtest/"
  (cd "$run/gtest" && "$wine_run" ./addin_tests.exe >"$run/addin_tests.log" 2>&1)
  expect "the signed $bits-bit file passes the life-cycle and MW tests" "0" "$?"
  expect "the signed $bits-bit file weighs through mw" "H2SO4	98.07948" \
    "$("$wine_run" "$run/mw.exe" H2SO4 2>&1)"
done

# A missing key file and a wrong password: an error, and nothing in dist/.
bad="$scratch/bad"
git clone -q "$root" "$bad"
(cd "$bad" && QUORLIN_SIGN_PKCS12="$pki/missing.p12" QUORLIN_SIGN_PASSWORD=x ./release) \
  >/dev/null 2>"$scratch/missing.err"
expect "a missing key file fails" "1" "$?"
expect "a missing key file is named" "1" "$(grep -c 'missing.p12 cannot be read' "$scratch/missing.err")"
(cd "$bad" && QUORLIN_SIGN_PKCS12="$pki/signer.p12" QUORLIN_SIGN_PASSWORD=wrong ./release) \
  >/dev/null 2>"$scratch/wrong.err"
expect "a wrong password fails" "1" "$?"
expect "a wrong password is told" "1" "$(grep -c 'signing the 32-bit file failed' "$scratch/wrong.err")"
expect "nothing left in dist/" "" "$(ls -A "$bad/dist" 2>/dev/null)"

finish
