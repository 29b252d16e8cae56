#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, checks its run-time dependencies and
# contents, unpacks it and runs the unpacked programs. Skips (77) without dpkg-shlibdeps.
# usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v dpkg-shlibdeps > /dev/null && command -v dpkg-deb > /dev/null || exit 77
work=$(mktemp -d "${TMPDIR:-/tmp}/ormix-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/ormix_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6network6 libcurl4 libssl3 qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/ormixcfg ./usr/bin/versentry ./usr/share/ormix/Quorix.cfg ./usr/share/applications/ormix.desktop \
         ./usr/share/man/man1/ormixcfg.1 ./usr/share/metainfo/; do
  grep -qF " $f" <<<"$contents" || fail "the package lacks $f"
done

grep -qE ' \./usr/lib/([^ ]*/)?ormix/ormix-editor$' <<<"$contents" || fail "the package lacks the editor program"

dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/home" "$work/cwd"
cp -r "$work/root/usr/share/doc/ormix/examples/fennick" "$work/project"
cd "$work/cwd"
run() { env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
run "$work/root/usr/bin/ormixcfg" --version | grep -q '^ormixcfg [0-9]' || fail "--version"
rc=0
run "$work/root/usr/bin/ormixcfg" --check "$work/project" > "$work/check.txt" || rc=$?
[ "$rc" -le 1 ] && grep -q '^Target: ' "$work/check.txt" || fail "--check of the example ended with $rc"
run "$work/root/usr/bin/ormixcfg" --selftest "$work/project" 2> "$work/selftest.log" || { cat "$work/selftest.log"; fail "--selftest"; }
if command -v man > /dev/null; then
  LC_ALL=C MANWIDTH=80 man -l "$work/root/usr/share/man/man1/ormixcfg.1" 2>/dev/null | grep -q 'reprocess' || fail "man page"
fi
echo "package_test: ok"
