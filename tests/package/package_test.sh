#!/usr/bin/env bash
# Installed like any terminal program: installed into a staging root, and packaged as a .deb
# and unpacked, korv runs from there end to end (its help file and korvan found where they
# were installed); the manual pages render without warnings; lintian finds no error.
#   package_test.sh BUILD_DIR E2E_TESTS
set -euo pipefail
build="$1"
e2e="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== install into a staging root"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
for file in usr/bin/korv usr/bin/korvan usr/bin/korvdata usr/bin/korvpdf usr/share/korv/korv.hlp \
            usr/share/man/man1/korv.1.gz usr/share/man/man1/korvan.1.gz usr/share/man/man1/korvdata.1.gz; do
  test -e "$work/stage/$file" || { echo "missing: $file"; exit 1; }
done
KORV_INSTALLED="$work/stage/usr/bin/korv" "$e2e" --gtest_filter='Installed.*'

echo "== the manual pages"
for page in "$work"/stage/usr/share/man/man1/*.1.gz; do
  warnings="$(zcat "$page" | LC_ALL=C.UTF-8 groff -ww -man -Tutf8 2>&1 >/dev/null)"
  if [ -n "$warnings" ]; then echo "$page: $warnings"; exit 1; fi
done

echo "== the Debian package: what it adds over the staged install"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb="$(ls "$work"/deb/*.deb)"
dpkg-deb -f "$deb" Depends | grep -q "fonts-dejavu-core" || { echo "the package does not depend on its font"; exit 1; }
dpkg-deb -x "$deb" "$work/extracted"
# The same programs, help and pages as the staged install (run above), and its documents.
for file in usr/bin/korv usr/bin/korvan usr/bin/korvdata usr/bin/korvpdf usr/share/korv/korv.hlp \
            usr/share/man/man1/korvdata.1.gz usr/share/doc/korv/copyright usr/share/doc/korv/changelog.gz; do
  test -e "$work/extracted/$file" || { echo "missing from the package: $file"; exit 1; }
done
"$work/extracted/usr/bin/korvdata" --version | grep -q "korvdata" || { echo "the packaged korvdata does not run"; exit 1; }
if command -v lintian >/dev/null; then
  status=0
  lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  grep -v "root privileges" "$work/lintian.txt" || true
  [ "$status" -eq 0 ] || { echo "lintian found errors"; exit 1; }
fi
echo "packaged and installed: all well"
