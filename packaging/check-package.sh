#!/usr/bin/env bash
# Checks the Debian package that `cmake --build BUILD --target package` made: the files it
# must hold, its declared dependencies, the desktop entry (desktop-file-validate), the
# AppStream metadata (appstreamcli, offline) and the manual page (groff warnings). Prints
# the package's size and its installed size. Checks as well the file types of saved games and
# scenarios (update-mime-database, offline) and that the desktop entry opens them.
#
# usage: packaging/check-package.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_FOLDER}

shopt -s nullglob
debs=("$build"/fornaval_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one fornaval_*.deb in $build, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

expected=(
  usr/bin/Fornaval
  usr/bin/fornaval-sim
  usr/share/applications/fornaval.desktop
  usr/share/mime/packages/fornaval.xml
  usr/share/metainfo/org.fornaval.Fornaval.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/fornaval.svg
  usr/share/man/man1/fornaval-sim.1.gz
  usr/share/doc/fornaval/copyright
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/fornaval.png")
done
for f in "${expected[@]}"; do
  [ -f "$tree/$f" ] || fail "the package has no $f"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6svg6 libstdc++6 libzip4 qt6-translations-l10n; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends does not name $lib: $depends"
done

echo "desktop-file-validate:"
desktop-file-validate "$tree/usr/share/applications/fornaval.desktop" || fail "desktop-file-validate"
# The desktop entry opens saved games and scenarios: it takes a file and names their types.
entry="$tree/usr/share/applications/fornaval.desktop"
grep -qx 'Exec=Fornaval %f' "$entry" || fail "the desktop entry does not take a file (Exec=Fornaval %f)"
for type in application/x-fornaval-game application/x-fornaval-scenario; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "the desktop entry does not name $type"
done

echo "shared-mime-info:"
types="$tree/usr/share/mime/packages/fornaval.xml"
xmllint --noout "$types" || fail "the file types are not well-formed XML"
# The types as the desktop's database takes them in: built into a folder of its own.
mime=$(mktemp -d)
mkdir -p "$mime/packages"
cp "$types" "$mime/packages/"
if update-mime-database -V "$mime" >"$mime.log" 2>&1; then
  for type in x-fornaval-game x-fornaval-scenario; do
    [ -f "$mime/application/$type.xml" ] || fail "update-mime-database made no application/$type"
  done
  grep -q ':application/x-fornaval-game:\*\.fvl$' "$mime/globs2" || fail "*.fvl is not a saved game in globs2"
  grep -q ':application/x-fornaval-scenario:\*\.fvs$' "$mime/globs2" || fail "*.fvs is not a scenario in globs2"
  ! grep -qi 'warning\|error' "$mime.log" || fail "update-mime-database: $(cat "$mime.log")"
else
  fail "update-mime-database: $(cat "$mime.log")"
fi
rm -rf "$mime" "$mime.log"

echo "appstreamcli validate --no-net:"
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.fornaval.Fornaval.metainfo.xml" \
  || fail "appstreamcli validate"
# The metadata and the desktop entry it launches, as a software centre sees them together.
appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli validate-tree"

echo "manual page:"
page=$(zcat "$tree/usr/share/man/man1/fornaval-sim.1.gz")
warnings=$(groff -man -ww -z -Tutf8 <<<"$page" 2>&1) || fail "groff cannot format the manual page"
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
if [[ "$page" =~ @[A-Z_]+@ ]]; then fail "the manual page has an unfilled ${BASH_REMATCH[0]}"; fi

[ "$failed" -eq 0 ] || exit 1
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
echo "size: $(stat -c %s "$deb") bytes; installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
