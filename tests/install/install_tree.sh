#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR as the package does (prefix /usr), checks the tree,
# validates the desktop entry and the metadata, and runs the installed program from another
# folder: --version, where it finds its assets, and one level with a fresh data folder.
#   install_tree.sh BUILD_DIR SOURCE_DIR APP_ID VERSION
set -euo pipefail
build=$1
source=$2
id=$3
version=$4
here=$(cd "$(dirname "$0")" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tmp=$(realpath "$tmp")
fail() {
  echo "install_tree: $*"
  exit 1
}

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log" || {
  cat "$tmp/install.log"
  fail "cmake --install failed"
}
usr=$tmp/root/usr

# The tree: only these top folders, and in them what a desktop program installs.
tops=$(cd "$tmp/root" && find . -mindepth 1 -maxdepth 4 -type d | sort | tr '\n' ' ')
expected="./usr ./usr/bin ./usr/games ./usr/share ./usr/share/applications ./usr/share/doc ./usr/share/doc/glitterpot ./usr/share/glitterpot ./usr/share/glitterpot/assets ./usr/share/icons ./usr/share/icons/hicolor ./usr/share/man ./usr/share/man/man6 ./usr/share/metainfo "
[ "$tops" = "$expected" ] || fail "installed folders are '$tops', expected '$expected'"
for f in games/glitterpot share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man6/glitterpot.6.gz \
         share/doc/glitterpot/copyright share/doc/glitterpot/changelog.gz \
         share/glitterpot/assets/scenes/Main.scene.json share/glitterpot/assets/fonts/DejaVuSans.ttf; do
  [ -f "$usr/$f" ] || fail "missing $f"
done
[ -x "$usr/games/glitterpot" ] || fail "games/glitterpot is not executable"
[ "$(readlink "$usr/bin/glitterpot")" = ../games/glitterpot ] || fail "bin/glitterpot is no link to ../games/glitterpot"
# Each PNG icon is as large as its folder says: the width and height in the PNG header.
for size in 16 24 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "missing the ${size}x${size} icon"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
[ -z "$(find "$usr/share/glitterpot" -name '*.svg' -o -type d -empty)" ] ||
  fail "drawings (*.svg) or empty folders installed with the assets"
grep -q "^Files: assets/fonts/Dosis-ExtraBold.otf" "$usr/share/doc/glitterpot/copyright" ||
  fail "the copyright file does not cover the fonts"
gzip -t "$usr/share/man/man6/glitterpot.6.gz" "$usr/share/doc/glitterpot/changelog.gz"
zcat "$usr/share/man/man6/glitterpot.6.gz" | grep -q "^\.TH GLITTERPOT 6 .*\"glitterpot $version\"" ||
  fail "the manual page does not name version $version"
zcat "$usr/share/doc/glitterpot/changelog.gz" | head -1 | grep -qF "glitterpot ($version)" ||
  fail "the changelog's first entry is not version $version"

# One id everywhere: the file names above, and inside the entry and the metadata.
desktop=$usr/share/applications/$id.desktop
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's Icon is not $id"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the desktop entry's StartupWMClass is not $id"
grep -q "<id>$id</id>" "$usr/share/metainfo/$id.metainfo.xml" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata's release is not $version"
desktop-file-validate "$desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate failed"
# The metadata together with the desktop entry and the icons it points to.
appstreamcli validate-tree --no-net "$tmp/root" || fail "appstreamcli validate-tree failed"

# The installed program, started from elsewhere through its link in bin/, with nothing telling it
# where its assets are.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset GLITTERPOT_ASSETS
export ALSOFT_DRIVERS=null
program=$usr/bin/glitterpot

shown=$("$program" --version)
[[ "$shown" =~ ^glitterpot\ $version(\ \(commit\ [0-9a-f]{12}(,\ modified)?\))?$ ]] ||
  fail "--version printed '$shown'"

# A first scene that does not exist names the assets folder the program chose.
assets_of() {
  local out
  out=$("$program" --headless --frames 1 --data-dir "$tmp/probe" --scene NoSuchScene "$@" 2>&1) && fail "NoSuchScene ran"
  sed -n "s/.*no scene named 'NoSuchScene' in //p" <<<"$out"
}
[ "$(assets_of)" = "$usr/share/glitterpot/assets" ] || fail "the installed program took its assets from '$(assets_of)'"
[ "$(GLITTERPOT_ASSETS="$source/assets" assets_of)" = "$source/assets" ] || fail "GLITTERPOT_ASSETS did not win"
[ "$(GLITTERPOT_ASSETS=/nowhere assets_of --assets-dir "$source/assets")" = "$source/assets" ] ||
  fail "--assets-dir did not win over GLITTERPOT_ASSETS"

# The window's class is the desktop entry's StartupWMClass, so that docks group it with the entry.
unset SDL_VIDEO_X11_WMCLASS SDL_VIDEODRIVER
class=$(xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x1000x24" bash "$here/window_class.sh" "$program" "$tmp/window")
[ "$class" = "\"$id\", \"$id\"" ] || fail "the window's class is '$class', not the id $id"

# One level with a fresh data folder: exit 0, the progress saved as the build tree's program saves it.
data=$tmp/data
"$program" --headless --autoplay --levels 1 --data-dir "$data" >"$tmp/run.log" 2>&1 || {
  tail -20 "$tmp/run.log"
  fail "the installed program's level ended with code $?"
}
grep -q "level complete: level 1, index 0, scene Avocado" "$tmp/run.log" || fail "no level was completed"
python3 - "$data/prefs.sqlite3" <<'PY' || fail "the progress was not saved"
import base64, gzip, json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
value = lambda key: db.execute("select value from prefs where key = ?", (key,)).fetchone()[0]
table = json.loads(gzip.decompress(base64.b64decode(json.loads(value("BUCKET_GAMEPLAYSUBMODULE"))["data"])))
assert table == {"progress_manager_level": 1}, table
assert value("DisplayLevel") == 2, value("DisplayLevel")
PY
first=$(head -1 "$data/glitterpot.log")
[[ "$first" == *"[info] $shown" ]] || fail "the log's first line is '$first', not '$shown'"
echo "installed and ran: $shown"
