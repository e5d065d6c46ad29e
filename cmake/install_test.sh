#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks it the way a desktop reads it: every
# file in its place, each launcher valid, and a document recognised as the program's type
# by its content, while an OpenDocument database of the same extension stays what it is.
#
#   install_test.sh build-dir mime-type
#
# The prefix is a folder of its own in the temporary folder, which goes when it ends.
set -euo pipefail

build=$1
type=$2
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/tavelin bin/sorvent share/tavelin/范例.odb share/tavelin/Help.html share/tavelin/FAQ.txt \
            share/applications/tavelin.desktop share/applications/sorvent.desktop \
            share/mime/packages/tavelin.xml share/icons/hicolor/scalable/apps/tavelin.svg \
            share/icons/hicolor/scalable/apps/sorvent.svg; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/tavelin" ] || fail "bin/tavelin cannot be run"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/setup.sh installs it)"
for entry in "$prefix"/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
done
grep -q "^MimeType=$type;" "$prefix/share/applications/tavelin.desktop" || fail "the launcher does not open $type"
grep -q '^Exec=tavelin /p %f' "$prefix/share/applications/tavelin.desktop" || fail "no print action"
grep -q '^Exec=tavelin /pt %f' "$prefix/share/applications/tavelin.desktop" || fail "no print-to action"

update-mime-database "$prefix/share/mime"
scratch="$prefix/scratch"
mkdir -p "$scratch"
cp "$prefix/share/tavelin/范例.odb" "$scratch/账目.odb"
# An OpenDocument database: a zip archive whose stored first member names its type.
python3 - "$scratch/base.odb" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.base")
    z.writestr("content.xml", "<office:document-content/>")
PY
# A desktop session runs in a UTF-8 locale; without one (a CI container sets none) the
# MIME reader cannot take the document's Chinese name at all.
query() {
  XDG_DATA_DIRS="$prefix/share:/usr/local/share:/usr/share" XDG_DATA_HOME="$scratch/home" \
    XDG_CURRENT_DESKTOP= LC_ALL=C.UTF-8 xdg-mime query filetype "$1"
}
got=$(query "$scratch/账目.odb")
[ "$got" = "$type" ] || fail "a document reads as '$got', not $type"
got=$(query "$scratch/base.odb")
[ "$got" != "$type" ] || fail "an OpenDocument database reads as $type"
echo "install test: passed"
