#!/usr/bin/env bash
# Installs into a temporary prefix, moves the prefix, and runs the installed programs on a copy
# of the installed example project from an unrelated folder, with a bare environment.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ormix-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" > "$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
# Nothing may lead back to where it was installed: the whole prefix moves.
mv "$work/first" "$work/prefix"
prefix=$work/prefix
mkdir -p "$work/home" "$work/elsewhere"
cp -r "$prefix/share/doc/ormix/examples/fennick" "$work/project"
cd "$work/elsewhere"

run() {
  env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}

for f in bin/ormixcfg bin/versentry bin/versentry-profile share/ormix/Quorix.cfg share/ormix/QuorixB.cfg \
         share/applications/ormix.desktop share/man/man1/ormixcfg.1 share/man/man1/versentry.1 \
         share/icons/hicolor/scalable/apps/ormix.svg share/icons/hicolor/16x16/apps/ormix.png \
         share/icons/hicolor/256x256/apps/ormix.png; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
# Every data file of the build goes to the data folder, in its subfolder.
(cd "$build/bin" && find . -type f \( -name '*.cfg' -o -name '*.ini' -o -name '*.htm' -o -name '*.html' \
    -o -name '*.png' -o -name '*.svg' -o -name '*.js' -o -name '*.css' -o -path './help/*' \)) |
  while read -r f; do [ -e "$prefix/share/ormix/$f" ] || fail "data file $f was not installed"; done
# The editor program lies beside the HTML view plugin, not among the commands.
editor=$(find "$prefix" -name ormix-editor -type f)
[ -n "$editor" ] && [ -x "$editor" ] || fail "the editor program was not installed"
[ ! -e "$prefix/bin/ormix-editor" ] || fail "the editor program was installed as a command"
for exe in "$prefix"/bin/* "$editor"; do
  if readelf -d "$exe" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then fail "$exe looks for libraries in the build"; fi
done

version=$(run "$prefix/bin/ormixcfg" --version) || fail "--version failed"
[[ "$version" == "ormixcfg "[0-9]* ]] || fail "unexpected version text: $version"

rc=0
out=$(run "$prefix/bin/ormixcfg" --check "$work/project") || rc=$?
[ "$rc" -le 1 ] || fail "--check of the example ended with $rc: $out"
grep -q '^Target: ' <<<"$out" || fail "--check printed no target: $out"
grep -q '^Core Clock: [0-9]' <<<"$out" || fail "--check printed no core clock: $out"

touch "$work/before"
run "$prefix/bin/ormixcfg" /reprocess "$work/project" 2> "$work/reprocess.log" || { cat "$work/reprocess.log"; fail "/reprocess failed"; }
[ -f "$work/project/ApplicationConfig/appconfig.bak" ] || fail "/reprocess kept no backup"
[ "$work/project/ApplicationConfig/appconfig.h" -nt "$work/before" ] || fail "/reprocess wrote no header"
# The editor program, started by ormixcfg, finds the data of the moved prefix too.
run "$prefix/bin/ormixcfg" --selftest "$work/project" 2> "$work/selftest.log" || { cat "$work/selftest.log"; fail "--selftest failed"; }
[ -s "$work/project/ormix_selftest.log" ] || fail "--selftest wrote no log"
written=$(find "$prefix" -newer "$work/before" -print)
[ -z "$written" ] || fail "the programs wrote under the prefix: $written"

# The data comes from the prefix and nowhere else.
mv "$prefix/share/ormix" "$work/data-away"
rc=0
run "$prefix/bin/ormixcfg" --check "$work/project" > /dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "without the installed data folder --check ended with $rc, not 2"
mv "$work/data-away" "$prefix/share/ormix"

# The version checker and its profile tool find their configuration and profile in the data folder.
run "$prefix/bin/versentry-profile" --new-key > "$prefix/share/ormix/versentry.conf"
run "$prefix/bin/versentry-profile" "$prefix/share/ormix/product.wcp" "Ormix Quorix" 'Software\Tarsil\Ormix Quorix' \
    127.0.0.1:1 /setup.exe https://downloads.example/ || fail "versentry-profile could not write a profile"
shown=$(run "$prefix/bin/versentry-profile" --show "$prefix/share/ormix/product.wcp") || fail "the profile cannot be read back"
grep -q '^host: 127.0.0.1:1$' <<<"$shown" || fail "unexpected profile: $shown"
# Forced, it asks the (closed) loopback port and, without /noupdmsg, ends quietly.
run timeout 60 "$prefix/bin/versentry" /force || fail "versentry did not run on the installed profile"
echo "install_test: ok"
