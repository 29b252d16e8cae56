#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual pages pass their validators; a
# validator that is not installed skips its part (exit 77 when none ran).
# usage: validate_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
ran=0
fail() { echo "validate_test: $*" >&2; exit 1; }

if command -v desktop-file-validate > /dev/null; then
  out=$(desktop-file-validate "$src/packaging/ormix.desktop" 2>&1) || fail "desktop entry: $out"
  [ -z "$out" ] || fail "desktop entry: $out"
  ran=1
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --no-color "$build"/packaging/*.metainfo.xml || fail "metainfo"
  ran=1
fi
if command -v man > /dev/null; then
  for page in "$build"/packaging/man/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
  # Every switch the program lists is in its manual page.
  text=$(LC_ALL=C MANWIDTH=200 man -l "$build/packaging/man/ormixcfg.1" 2>/dev/null | col -b)
  for sw in $("$build/bin/ormixcfg" --help | grep -oE '(^|[ ,\[])(--?|/)[a-z?]+' | tr -d ' ,[' | sort -u); do
    grep -qF -- "$sw" <<<"$text" || fail "ormixcfg.1 does not describe $sw"
  done
  ran=1
fi
[ "$ran" -eq 1 ] || exit 77
echo "validate_test: ok"
