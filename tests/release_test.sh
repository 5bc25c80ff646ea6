#!/usr/bin/env bash
# ./release as the team and Excel users meet it: the same zip and installer from
# two clones in two folders (one named outside ASCII, with such a TMPDIR, left
# empty), at two times, in two time zones and locales; their contents and
# dist/SHA256SUMS; the acceptance workbook read back by LibreOffice; the
# installer under Wine (installer_test.sh); signing with a throwaway
# certificate authority (both ways of giving the password, a relative key
# path, a signer whose name needs escaping), verified, still the reproducible
# build's Authenticode digest, still the right shape, and still working under
# Wine; time-stamping by an authority on 127.0.0.1; a checkout inside another
# repository; two releases at once in one checkout; and every way a release
# fails, told in one line, leaving nothing in dist/.
# Usage: release_test.sh ROOT
# ROOT is a checkout whose win32, win64 and release trees are built (./check
# builds them first); the release is made from its HEAD.
set -uo pipefail
root=$(readlink -f "$1")
# shellcheck source=tests/expect.sh
source "$root/tests/expect.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wine_run="$root/cmake/wine-run"
version=$(cat "$root/VERSION")
zip_name="quorlin-$version-windows.zip"
setup_name="quorlin-$version-setup.exe"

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
check "a release from a fresh clone" $? ""
sleep 2
# The second in a folder, and with temporary files in a folder, whose names
# hold letters outside ASCII, as a user named José has.
temporary="$scratch/tmp é"
mkdir "$temporary"
second=$(release_in "$scratch/elsewhere/relü" TZ=Pacific/Kiritimati LC_ALL=C USER=someone-else \
  TMPDIR="$temporary")
check "a second release elsewhere, later, in folders named outside ASCII" $? ""
cmp -s "$first" "$second"
check "the same zip from both" $? ""
setup="$scratch/one/dist/$setup_name"
cmp -s "$setup" "$scratch/elsewhere/relü/dist/$setup_name"
check "the same installer from both" $? ""
expect "nothing left in TMPDIR" "" "$(find "$temporary" -mindepth 1)"
expect "the paths and the SHA-256 printed, the installer first" "$setup
$(sha256sum "$setup" | cut -d' ' -f1)
$first
$(sha256sum "$first" | cut -d' ' -f1)" "$(cat "$scratch/one.out")"
expect_contains "the time used is told" "SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)" \
  "$(cat "$scratch/one.err")"
expect_contains "what the tools said is kept in build/release.log" 'Linking CXX' \
  "$(cat "$scratch/one/build/release.log")"
expect_contains "unsigned, and it says so" 'not signed' "$(cat "$scratch/one.err")"
(cd "$scratch/one/dist" && sha256sum --quiet -c SHA256SUMS)
check "dist/SHA256SUMS holds for both downloads" $? ""
expect "dist/SHA256SUMS names the installer and the zip" "$setup_name
$zip_name" "$(sed 's/^[0-9a-f]*  //' "$scratch/one/dist/SHA256SUMS")"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q "$first")
expect "the zip's files" "32-bit/quorlin.xll
64-bit/quorlin.xll
Quorlin guide.html
acceptance.xlsx
SHA256SUMS" "$(unzip -Z1 "$first")"
(cd "$scratch/unpacked" && sha256sum --quiet -c SHA256SUMS)
check "SHA256SUMS holds" $? ""
expect "SHA256SUMS names every other file of the zip" "$(unzip -Z1 "$first" | grep -vx SHA256SUMS | sort)" \
  "$(sed 's/^[0-9a-f]*  //' "$scratch/unpacked/SHA256SUMS" | sort)"

# pack_zip.py alone, as the README has people re-pack signed files: the same
# bytes in every time zone, its entries dated in UTC.
for zone in UTC Pacific/Kiritimati America/Los_Angeles; do
  TZ=$zone /usr/bin/python3 "$root/packaging/pack_zip.py" "$scratch/repacked-${zone//\//-}.zip" \
    1700000001 "SHA256SUMS=$scratch/unpacked/SHA256SUMS"
done
cmp -s "$scratch/repacked-UTC.zip" "$scratch/repacked-Pacific-Kiritimati.zip" &&
  cmp -s "$scratch/repacked-UTC.zip" "$scratch/repacked-America-Los_Angeles.zip"
check "pack_zip.py gives the same bytes in every time zone" $? ""
expect "pack_zip.py dates its entries in UTC" "(2023, 11, 14, 22, 13, 20)" \
  "$(/usr/bin/python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time)' \
    "$scratch/repacked-America-Los_Angeles.zip")"
for bits in 32 64; do
  cmp -s "$scratch/unpacked/$bits-bit/quorlin.xll" "$root/build/win$bits/quorlin.xll"
  check "the $bits-bit file is the one the win$bits tree built" $? ""
done
guide="$scratch/unpacked/Quorlin guide.html"
for words in "File ▸ Account ▸ About Excel" "Unblock-File" "%APPDATA%\\Microsoft\\AddIns" \
  "Disable all Application Add-ins" "Manage: Disabled Items" "The file format and extension" \
  "acceptance.xlsx" "from the folder you extracted" "These files are not signed" "Removing it" \
  "quorlin-$version-setup.exe" "Windows protected your PC" "#NAME?" "Enable Editing" \
  "<kbd>Ctrl</kbd>+<kbd>Alt</kbd>+<kbd>F9</kbd>" "including 64-bit Excel on Windows 11 on Arm" \
  "including every Excel on Windows 10 on Arm" "Excel for Mac, not Excel on the web" \
  "Enable this add-in for this session only" "Delete from list?" "Quorlin could not register MW" \
  "=@MW(A1)" "Settings ▸ Apps" "persistence technique" "tell whoever gave you this file" \
  "shows no message when Excel loads it this way" "Unknown publisher" "Get-FileHash" \
  "only a signed build whose publisher your IT department trusts" "no quotes, even with spaces" \
  "/ALLUSERS" "Active Setup" "QuietUninstallString" "1618" "Configuration Manager" \
  "Group Policy" "Detection rule" "overflow-wrap" \
  "$(sha256sum "$scratch/unpacked/64-bit/quorlin.xll" | cut -d' ' -f1)"; do
  expect_contains "the guide tells: $words" "$words" "$(cat "$guide")"
done
expect "the guide names no address that cannot be reached" "0" "$(grep -c '\.example' "$guide")"

"$root/build/release/case_table" >"$scratch/cases"
/usr/bin/python3 "$root/tests/workbook_test.py" "$scratch/cases" "$scratch/unpacked/acceptance.xlsx"
check "the workbook through LibreOffice" $? ""

bash "$root/tests/installer_test.sh" "$root" "$setup"
check "the installer under Wine" $? ""

# A throwaway certificate authority and code-signing certificate.
pki="$scratch/pki"
mkdir "$pki"
(
  cd "$pki" &&
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
      -subj "/CN=Quorlin Throwaway CA" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign,cRLSign" &&
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
      -subj "/CN=Quorlin Throwaway Signer & Sons <Tools> | Ltd" &&
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext &&
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem \
      -days 2 -extfile signer.ext &&
    head -c 24 /dev/urandom | base64 >password &&
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
      -passout file:password
) >"$pki.log" 2>&1
check "a throwaway signing certificate" $? ""

# The password never appears in a program's arguments, where every user of the
# machine can read it: wrappers first on PATH refuse to run when they see it.
wrappers="$scratch/wrappers"
mkdir "$wrappers"
for program in osslsigncode openssl sed grep head tail mv cp sha256sum; do
  cat >"$wrappers/$program" <<WRAPPER
#!/bin/bash
for argument in "\$@"; do
  if [[ "\$argument" == *"\$(cat '$pki/password')"* ]]; then
    echo "$program" >>'$scratch/password-seen'
    exit 97
  fi
done
exec "$(command -v "$program")" "\$@"
WRAPPER
  chmod +x "$wrappers/$program"
done
# Relative paths to the key and its password, taken from the working folder.
git clone -q "$root" "$scratch/signed"
(cd "$pki" && env PATH="$wrappers:$PATH" QUORLIN_SIGN_PKCS12=signer.p12 QUORLIN_SIGN_PASSWORD_FILE=password \
  QUORLIN_SUPPORT=help@quorlin.test "$scratch/signed/release" >"$scratch/signed.out" 2>"$scratch/signed.err")
check "a signed release, relative paths to the key and the password file" $? ""
signed="$scratch/signed/dist/$zip_name"
signed_env=$(release_in "$scratch/signed-env" PATH="$wrappers:$PATH" QUORLIN_SUPPORT=help@quorlin.test \
  QUORLIN_SIGN_PKCS12="$pki/signer.p12" QUORLIN_SIGN_PASSWORD="$(cat "$pki/password")")
check "a signed release, the password from the environment" $? ""
cmp -s "$scratch/signed/dist/$setup_name" "$scratch/signed-env/dist/$setup_name"
check "the same signed installer either way" $? ""
expect "no program saw the password in its arguments" "" "$(cat "$scratch/password-seen" 2>/dev/null)"
cmp -s "$signed" "$signed_env"
check "the same signed bytes either way" $? ""
expect "the password is not printed, nor logged" "0" \
  "$(cat "$scratch"/signed*.out "$scratch"/signed*.err "$scratch"/signed*/build/release.log |
    grep -cF -- "$(cat "$pki/password")")"
mkdir "$scratch/signed-unpacked"
(cd "$scratch/signed-unpacked" && unzip -q "$signed")
expect_contains "the guide names the signer, escaped" \
  'signed with Authenticode by Quorlin Throwaway Signer &amp; Sons &lt;Tools&gt; | Ltd' \
  "$(cat "$scratch/signed-unpacked/Quorlin guide.html")"
expect_contains "the guide names the support contact" \
  '<a href="mailto:help@quorlin.test">help@quorlin.test</a>' "$(cat "$scratch/signed-unpacked/Quorlin guide.html")"
osslsigncode verify -CAfile "$pki/ca.pem" -in "$scratch/signed/dist/$setup_name" >"$scratch/verify-setup" 2>&1
check "the installer verifies against the authority" $? ""
# The uninstaller inside it, as a silent install writes it.
signed_prefix="$scratch/signed-prefix"
QUORLIN_WINEPREFIX="$signed_prefix" "$wine_run" --prepare
QUORLIN_WINEPREFIX="$signed_prefix" "$wine_run" "$scratch/signed/dist/$setup_name" /S /BITS=64 '/D=C:\Quorlin'
osslsigncode verify -CAfile "$pki/ca.pem" -in "$signed_prefix/drive_c/Quorlin/uninstall.exe" \
  >"$scratch/verify-uninstaller" 2>&1
check "the uninstaller verifies against the authority" $? ""
WINEPREFIX="$signed_prefix" wineserver -k 2>/dev/null
for bits in 32 64; do
  file="$scratch/signed-unpacked/$bits-bit/quorlin.xll"
  osslsigncode verify -CAfile "$pki/ca.pem" -in "$file" >"$scratch/verify-$bits" 2>&1
  check "the $bits-bit file verifies against the authority" $? ""
  digest=$(sed -n 's/^Current message digest *: *\([0-9A-F]*\).*/\1/p' "$scratch/verify-$bits")
  expect "the $bits-bit file's Authenticode digest is the unsigned build's" \
    "$(/usr/bin/python3 "$root/tests/authenticode_digest.py" "$scratch/unpacked/$bits-bit/quorlin.xll")" "$digest"
  objdump=$(cat "$root/build/win$bits/objdump-path.txt")
  convention=$([[ $bits == 32 ]] && echo stdcall || echo plain)
  bash "$root/tests/xll_shape_test.sh" "$objdump" "$file" "$convention" \
    "$root/build/win$bits/quorlin-objects.txt" >"$scratch/shape-$bits"
  check "the signed $bits-bit file keeps its shape" $? ""

  # The signed file beside our host programs: the life-cycle and MW tests, and mw.
  run="$scratch/run-$bits"
  mkdir "$run" "$run/gtest"
  cp "$root/build/win$bits/mw.exe" "$root/build/win$bits/XLCALL32.DLL" "$file" "$run/"
  cp "$root/build/win$bits/gtest/addin_tests.exe" "$root/build/win$bits/gtest/XLCALL32.DLL" \
    "$file" "$run/gtest/"
  (cd "$run/gtest" && "$wine_run" ./addin_tests.exe >"$run/addin_tests.log" 2>&1)
  check "the signed $bits-bit file passes the life-cycle and MW tests" $? ""
  expect "the signed $bits-bit file weighs through mw" "H2SO4	98.07948" \
    "$("$wine_run" "$run/mw.exe" H2SO4 2>&1)"
done

# Time-stamped by an authority of the test's own on 127.0.0.1: every signed
# file, the uninstaller inside the installer too, carries the timestamp.
cat >"$pki/tsa.cnf" <<TSA
[ tsa ]
default_tsa = authority
[ authority ]
serial = $pki/tsa-serial
signer_cert = $pki/tsa.pem
certs = $pki/ca.pem
signer_key = $pki/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
TSA
(
  cd "$pki" && echo 01 >tsa-serial &&
    openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj "/CN=Quorlin Throwaway TSA" &&
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' >tsa.ext &&
    openssl x509 -req -in tsa.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out tsa.pem -days 2 -extfile tsa.ext
) >>"$pki.log" 2>&1
check "a throwaway time-stamping authority" $? ""
python3 "$root/tests/tsa_server.py" "$pki/tsa.cnf" "$pki/tsa-port" &
tsa_pid=$!
for _ in $(seq 100); do [[ -s "$pki/tsa-port" ]] && break; sleep 0.1; done
stamped=$(release_in "$scratch/stamped" QUORLIN_SIGN_PKCS12="$pki/signer.p12" \
  QUORLIN_SIGN_PASSWORD_FILE="$pki/password" QUORLIN_SIGN_TIMESTAMP="http://127.0.0.1:$(cat "$pki/tsa-port")/")
check "a release time-stamped by the authority" $? ""
expect_contains "and it says so" "time-stamped by http://127.0.0.1:" "$(cat "$scratch/stamped.err")"
mkdir "$scratch/stamped-unpacked"
(cd "$scratch/stamped-unpacked" && unzip -q "$stamped")
stamped_prefix="$scratch/stamped-prefix"
QUORLIN_WINEPREFIX="$stamped_prefix" "$wine_run" --prepare
QUORLIN_WINEPREFIX="$stamped_prefix" "$wine_run" "$scratch/stamped/dist/$setup_name" /S /BITS=64 '/D=C:\Quorlin'
for file in "$scratch/stamped-unpacked/32-bit/quorlin.xll" "$scratch/stamped-unpacked/64-bit/quorlin.xll" \
  "$scratch/stamped/dist/$setup_name" "$stamped_prefix/drive_c/Quorlin/uninstall.exe"; do
  osslsigncode verify -CAfile "$pki/ca.pem" -TSA-CAfile "$pki/ca.pem" -in "$file" >"$scratch/verify-stamped" 2>&1
  check "$(basename "$file"): verified, time-stamped" $? "$(tail -n 3 "$scratch/verify-stamped")"
  expect_contains "$(basename "$file"): the timestamp is shown" "Timestamp Server Signature verification: ok" \
    "$(cat "$scratch/verify-stamped")"
done
WINEPREFIX="$stamped_prefix" wineserver -k 2>/dev/null
kill "$tsa_pid" 2>/dev/null
wait "$tsa_pid" 2>/dev/null
expect_contains "without a timestamp, the consequence is told" "stop verifying when the certificate expires" \
  "$(cat "$scratch/signed.err")"

# A missing key file and a wrong password: an error, and nothing of this
# version in dist/, not even an earlier unsigned release of the same name.
# This checkout is a folder inside another repository, as a vendored copy is:
# it releases from its own folder of that repository's commit.
outer="$scratch/monorepo"
bad="$outer/vendor/quorlin"
mkdir -p "$bad"
git -C "$root" archive HEAD | tar -x -C "$bad"
git init -q "$outer" && git -C "$outer" add -A &&
  git -C "$outer" -c user.name=Someone -c user.email=someone@quorlin.test commit -qm vendored
(cd "$bad" && ./release >/dev/null 2>"$scratch/vendored.err")
check "a release from a folder inside another repository" $? "$(cat "$scratch/vendored.err")"
expect "an unsigned release first" "SHA256SUMS $setup_name $zip_name" \
  "$(find "$bad/dist" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//')"
unzip -p "$bad/dist/$zip_name" 64-bit/quorlin.xll | cmp -s - "$root/build/win64/quorlin.xll"
check "built from that folder's files" $? "$(cat "$scratch/vendored.err")"
(cd "$bad" && QUORLIN_SIGN_PKCS12="$pki/missing.p12" QUORLIN_SIGN_PASSWORD=x ./release) \
  >/dev/null 2>"$scratch/missing.err"
expect "a missing key file fails" "1" "$?"
expect_contains "a missing key file is named" 'missing.p12 cannot be read' "$(cat "$scratch/missing.err")"
(cd "$bad" && QUORLIN_SIGN_PKCS12="$pki/signer.p12" QUORLIN_SIGN_PASSWORD=wrong ./release) \
  >/dev/null 2>"$scratch/wrong.err"
expect "a wrong password fails" "1" "$?"
expect_contains "a wrong password is told" 'signing the 32-bit file failed' "$(cat "$scratch/wrong.err")"
expect "in lines of its own, the tools' words in the log" "" "$(grep -v '^release: ' "$scratch/wrong.err")"
expect "nothing left in dist/" "" "$(ls -A "$bad/dist" 2>/dev/null)"

# Every other way a release fails is told in one plain line, before building.
refusal() {  # name, words, folder, environment assignments...
  local name="$1" words="$2" folder="$3" out status
  shift 3
  out=$(cd "$folder" && env "$@" ./release 2>&1 >/dev/null)
  status=$?
  expect "$name: exit status" "1" "$status"
  expect_contains "$name: told" "$words" "$out"
  expect "$name: no raw tool error" "0" "$(grep -ciE 'traceback|^fatal:|sed: -e' <<<"$out")"
  expect "$name: before building" "0" "$(grep -c '^release: building' <<<"$out")"
}
refusal "a time that is no time" "SOURCE_DATE_EPOCH must be a time in seconds since 1970, not 'abc'" \
  "$bad" SOURCE_DATE_EPOCH=abc
refusal "a time with a letter after it" "not '1700000000x'" "$bad" SOURCE_DATE_EPOCH=1700000000x
zip_range="outside what a zip can hold: 1980-01-01 to 2107-12-31"
refusal "a time past what a zip holds" "SOURCE_DATE_EPOCH=99999999999 (as given) is $zip_range" \
  "$bad" SOURCE_DATE_EPOCH=99999999999
refusal "a time before what a zip holds" "SOURCE_DATE_EPOCH=0 (as given) is $zip_range" \
  "$bad" SOURCE_DATE_EPOCH=0
refusal "a support contact that is neither" "QUORLIN_SUPPORT must be a web address" \
  "$bad" 'QUORLIN_SUPPORT=javascript:alert(1)'
for contact in 'https://help.quorlin.test/a"b' 'https://help.quorlin.test/<b>' \
  'https://help.quorlin.test/a>b'; do
  refusal "a support address holding ${contact: -2:1}" "QUORLIN_SUPPORT must be a web address" \
    "$bad" "QUORLIN_SUPPORT=$contact"
done
mkdir "$scratch/not-a-clone"
git -C "$root" archive HEAD | tar -x -C "$scratch/not-a-clone"
refusal "outside a git clone" "is not a git clone with a commit" "$scratch/not-a-clone"
rm -rf "$bad/dist"
touch "$bad/dist"
refusal "a dist/ that cannot be written" "dist cannot be written" "$bad"
rm -f "$bad/dist"
touch "$bad/stray-notes.txt"
out=$(cd "$bad" && SOURCE_DATE_EPOCH=1700000000 ./release 2>&1 >/dev/null)
[[ -f "$bad/dist/$zip_name" ]]
check "an untracked file: released all the same" $? ""
expect_contains "an untracked file is told" 'stray-notes.txt' "$out"
expect_contains "a given time is told" 'SOURCE_DATE_EPOCH=1700000000, as given' "$out"

# A folder inside another repository that its commit does not hold.
mkdir "$outer/uncommitted"
git -C "$root" archive HEAD | tar -x -C "$outer/uncommitted"
refusal "a folder its repository's commit lacks" "is not in the commit" "$outer/uncommitted"

# A build that fails is told in one line that names the log.
broken="$scratch/broken"
git clone -q "$root" "$broken"
echo "this does not compile" >>"$broken/engine/calculator.cpp"
git -C "$broken" -c user.name=Someone -c user.email=someone@quorlin.test commit -qam broken
out=$(cd "$broken" && ./release 2>&1 >/dev/null)
expect "a failed build: exit status" "1" "$?"
expect "a failed build is told in one line naming the log" \
  "release: building quorlin (win32) failed; see $broken/build/release.log" "$(grep -v '^release: the time\|^release: building [0-9a-f]*$' <<<"$out")"
expect_contains "and the log tells the error" 'calculator.cpp' \
  "$(cat "$broken/build/release.log")"

# Two releases at once in one checkout take turns: both finish, and the
# files each names are there with the sums it printed.
twice="$scratch/twice"
git clone -q "$root" "$twice"
(cd "$twice" && ./release >"$scratch/twice-1.out" 2>"$scratch/twice-1.err") &
first_run=$!
(cd "$twice" && ./release >"$scratch/twice-2.out" 2>"$scratch/twice-2.err") &
second_run=$!
wait "$first_run"
check "the first of two at once" $? ""
wait "$second_run"
check "the second of two at once" $? ""
expect_contains "one of them waited, and said so" 'waiting for another ./release' \
  "$(cat "$scratch"/twice-*.err)"
for run in 1 2; do
  while IFS= read -r path && IFS= read -r sum; do
    expect "run $run: $(basename "$path") is there with its sum" "$sum" \
      "$(sha256sum "$path" 2>&1 | cut -d' ' -f1)"
  done <"$scratch/twice-$run.out"
done

# The guide shows a support address as it is: an entity in it is text.
QUORLIN_SUPPORT_LINK='https://help.quorlin.test/a&lt;b' /usr/bin/python3 \
  "$root/packaging/write_guide.py" "$root/packaging/guide.html.in" "$version" "$scratch/unpacked" \
  >"$scratch/entity-guide.html"
expect_contains "an entity in the support address shows literally" '>https://help.quorlin.test/a&amp;lt;b</a>' \
  "$(cat "$scratch/entity-guide.html")"

finish
