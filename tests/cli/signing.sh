#!/usr/bin/env bash
# build --sign: a signed installer and uninstaller that osslsigncode verifies and the reader
# still reads, and a failed signing that leaves no installer and never shows the password.
# Usage: signing.sh CLI DEMO_PROJECT_DIR
set -u
cli="$1"
demo="$2"
program_dir=$(dirname "$cli")
for tool in osslsigncode openssl; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$program_dir/Setup.dll" ] || { echo "SKIP: no installer runtime (mingw-w64)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$demo" "$work/Demo"
password='pa ss"word $(touch pwned)'
printf '%s\n' "$password" > "$work/password.txt"
chmod 600 "$work/password.txt"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillbundle test" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null || fail "openssl req"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
    -passout "file:$work/password.txt" 2>/dev/null || fail "openssl pkcs12"

# A signed build: both programs carry a signature that verifies against the test certificate.
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" --sign "$work/cert.pfx" \
    --sign-password-file "$work/password.txt" > "$work/build.txt" 2>&1 || fail "signed build exited $?: $(cat "$work/build.txt")"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/out/Demo.exe" > "$work/verify.txt" 2>&1 \
    || fail "osslsigncode verify of the installer: $(tail -5 "$work/verify.txt")"
"$cli" verify "$work/out/Demo.exe" > /dev/null 2>&1 || fail "verify of the signed installer"
"$cli" inspect "$work/out/Demo.exe" > /dev/null 2>&1 || fail "inspect of the signed installer"
"$cli" extract "$work/out/Demo.exe" "$work/files" > /dev/null 2>&1 || fail "extract of the signed installer"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/files/Windows Directory/Quil-UnInstall.exe" \
    > "$work/verify-u.txt" 2>&1 || fail "the packed uninstaller is not signed: $(tail -5 "$work/verify-u.txt")"
[ -z "$(find "$work/out" -name '*.signing')" ] || fail "the temporary signed file was left behind"
[ ! -e "$work/pwned" ] || fail "the password was run by a shell"

# A signed package with volume files is built again into its folder: the signature after the
# trailer does not hide the installer's build tag, so its volumes are known as its own.
cp -r "$demo" "$work/Multi"
for i in 1 2 3; do head -c 400000 /dev/urandom > "$work/Multi/payload/r$i.bin"; done
sed -i 's|<DiskSize>[^<]*</DiskSize>|<DiskSize>1000000</DiskSize>|' "$work/Multi/Demo.QBS"
for round in first second; do
    "$cli" build "$work/Multi/Demo.QBS" -o "$work/multi" --sign "$work/cert.pfx" \
        --sign-password-file "$work/password.txt" > "$work/multi.txt" 2>&1 \
        || fail "the $round signed build with volume files exited $?: $(cat "$work/multi.txt")"
done
[ -e "$work/multi/Setup2.Cab" ] || fail "the signed build made no volume files"
"$cli" verify "$work/multi/Demo.exe" > /dev/null 2>&1 || fail "verify of the signed package with volume files"

# A wrong password fails the build: no installer under its name, no password in the messages.
printf 'wrong secret\n' > "$work/wrong.txt"
rc=0
"$cli" build "$work/Demo/Demo.QBS" -o "$work/bad" --sign "$work/cert.pfx" \
    --sign-password-file "$work/wrong.txt" > "$work/bad.txt" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "a failed signing exited $rc"
[ -z "$(ls -A "$work/bad" 2>/dev/null)" ] || fail "a failed signing left: $(ls -A "$work/bad")"
grep -q 'could not be signed' "$work/bad.txt" || fail "no signing message: $(cat "$work/bad.txt")"
grep -q 'wrong secret' "$work/bad.txt" && fail "the password was shown"

# Without the signer the build fails with a clear message.
rc=0
PATH=/nonexistent "$cli" build "$work/Demo/Demo.QBS" -o "$work/none" --sign "$work/cert.pfx" \
    > "$work/none.txt" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "a build without the signer exited $rc"
grep -q 'osslsigncode is not installed' "$work/none.txt" || fail "missing signer: $(cat "$work/none.txt")"
[ ! -e "$work/none/Demo.exe" ] || fail "a build without the signer left an installer"

# An expired certificate is refused before anything is built; one not meant for code signing,
# and a password file others can read, get a warning with its key, also in JSON.
openssl x509 -in "$work/cert.pem" -signkey "$work/key.pem" -days -1 -out "$work/expired.pem" 2>/dev/null \
    || fail "openssl x509 -days -1"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/expired.pem" -out "$work/expired.pfx" \
    -passout "file:$work/password.txt" 2>/dev/null || fail "openssl pkcs12 (expired)"
chmod 600 "$work/password.txt"
rc=0
"$cli" build "$work/Demo/Demo.QBS" -o "$work/expired" --sign "$work/expired.pfx" \
    --sign-password-file "$work/password.txt" --json > "$work/expired.jsonl" 2>/dev/null || rc=$?
[ "$rc" = 1 ] || fail "a build with an expired certificate exited $rc"
grep -q '"key":"CertificateExpired"' "$work/expired.jsonl" || fail "no CertificateExpired: $(cat "$work/expired.jsonl")"
[ ! -e "$work/expired/Demo.exe" ] || fail "a build with an expired certificate left an installer"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillbundle server" \
    -addext "extendedKeyUsage=serverAuth" -keyout "$work/server-key.pem" -out "$work/server.pem" 2>/dev/null \
    || fail "openssl req (server)"
openssl pkcs12 -export -inkey "$work/server-key.pem" -in "$work/server.pem" -out "$work/server.pfx" \
    -passout "file:$work/password.txt" 2>/dev/null || fail "openssl pkcs12 (server)"
chmod 644 "$work/password.txt"
rc=0
"$cli" build "$work/Demo/Demo.QBS" -o "$work/server" --sign "$work/server.pfx" \
    --sign-password-file "$work/password.txt" --json > "$work/server.jsonl" 2>/dev/null || rc=$?
[ "$rc" = 0 ] || fail "a build with a server certificate exited $rc: $(cat "$work/server.jsonl")"
for key in CertificateNotForCode PasswordFileReadable; do
    grep -q "\"severity\":\"warning\",\"key\":\"$key\"" "$work/server.jsonl" || fail "no warning $key: $(cat "$work/server.jsonl")"
done
"$cli" build "$work/Demo/Demo.QBS" -o "$work/server-text" --sign "$work/server.pfx" \
    --sign-password-file "$work/password.txt" > /dev/null 2> "$work/server.txt" || fail "the text build exited $?"
grep -q 'warning: .*is not meant for code signing' "$work/server.txt" || fail "no warning text: $(cat "$work/server.txt")"
# The certificate of the first build (no extended key usage) and a private password file: no warning.
chmod 600 "$work/password.txt"
grep -q 'warning' "$work/build.txt" && fail "a warning for a good certificate: $(cat "$work/build.txt")"

# Signing options without --sign are a usage error.
rc=0
"$cli" build "$work/Demo/Demo.QBS" --timestamp http://localhost/ > /dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "--timestamp without --sign exited $rc"

[ "$failures" = 0 ] && echo "PASS" || exit 1
