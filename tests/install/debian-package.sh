#!/bin/sh
# The Debian package as it ships: made by CPack from this build's install rules (no second build), checked
# by lintian (no error, no warning), its AppStream metadata by appstreamcli and its desktop entry by
# desktop-file-validate, then unpacked with dpkg -x into a temporary folder (nothing is installed on the
# machine) and its program run from there: --help, --version, the manual page, and a headless game on to
# its title screen, ended by SIGTERM, as in the install test (run-installed.py). A machine without one of
# the tools skips the test, naming it (scripts/install-deps installs them all).
# Arguments: BUILD_DIR VERSION.
set -eu
build=$1
version=$2
here=$(dirname "$0")
skipped=77 # the test's SKIP_RETURN_CODE
id=example.quarrytide.Quarrytide

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate groff man gzip readelf python3; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "debian-package: skipped, $tool is missing (bash scripts/install-deps installs it)"
    exit "$skipped"
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Whatever the tools leave in the temporary folder (lintian does) goes with the test's own folder.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
fail() { echo "debian-package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$work/out/quarrytide_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") was made: $(ls "$work/out")"

# The control fields: the game's own version, section games, dependencies worked out from its libraries.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quarrytide ] || fail "the package is named $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "the package's section is $(field Section)"
for library in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16; do
  field Depends | tr ',' '\n' | grep -q "^ *$library\( \|$\)" || fail "the package does not depend on $library: $(field Depends)"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Homepage)" ] || fail "the package names no maintainer or homepage"
[ "$(field Description | wc -l)" -gt 3 ] || fail "the package has no long description"

# Lintian, as root in CI, says it would rather not run as root: that line is no finding.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/games/quarrytide usr/lib/quarrytide/libclipview.so usr/share/quarrytide/properties/default.uprop \
            usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/quarrytide.svg usr/share/icons/hicolor/48x48/apps/quarrytide.png \
            usr/share/man/man6/quarrytide.6.gz usr/share/doc/quarrytide/copyright usr/share/doc/quarrytide/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done
[ ! -e "$root/usr/bin" ] || fail "the package has usr/bin: a game's program goes to usr/games"
for binary in usr/games/quarrytide usr/lib/quarrytide/libclipview.so; do
  ! readelf -S "$root/$binary" | grep -q -e '\.symtab' -e '\.debug_' || fail "$binary is not stripped"
done

# The software centre's metadata and the desktop entry it launches.
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli does not pass the metadata"; }
desktop-file-validate "$root/usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 &&
  [ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate does not pass the desktop entry"; }
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metadata launches no $id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "the metadata names no release $version with its date"
# Each screenshot is a picture the package carries, at the same path below share/quarrytide as below
# the homepage address the metadata names it by.
shots=$(sed -n 's#.*<image[^>]*>https://quarrytide\.example/\([^<]*\)</image>.*#\1#p' "$metainfo")
[ -n "$shots" ] || fail "the metadata has no screenshot"
for shot in $shots; do
  [ -f "$root/usr/share/quarrytide/$shot" ] || fail "the screenshot $shot is not in the package"
done

# The manual page: section 6, clean for groff's warnings and for man.
page=$root/usr/share/man/man6/quarrytide.6.gz
gzip -t "$page" || fail "the manual page is not a whole gzip file"
warnings=$(gzip -dc "$page" | groff -ww -z -man 2>&1) || fail "groff cannot format the manual page: $warnings"
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
shown=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.log") || { cat "$work/man.log" >&2; fail "man cannot show the manual page"; }
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man warns about the manual page"; }
for heading in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS"; do
  printf '%s\n' "$shown" | grep -q "^$heading\$" || fail "the manual page has no $heading"
done
printf '%s\n' "$shown" | grep -q "Quarrytide $version" || fail "the manual page is not of version $version"

# Each text of the package that tells when a classic level ends says it as the game's own help does:
# three gold blocks, four in games of four.
for told in manual:"$shown" metadata:"$(cat "$metainfo")" description:"$(field Description)"; do
  printf '%s\n' "${told#*:}" | tr -s ' \n' '  ' | grep -q 'three gold blocks.*(four in games of four' ||
    fail "the ${told%%:*} tells of a level's end without games of four"
done

# --help and --version from the unpacked program: answered at once, nothing written anywhere.
program=$root/usr/games/quarrytide
mkdir "$work/home"
for option in --help --version; do
  status=0
  env HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
      XDG_RUNTIME_DIR="$work/home" QUARRYTIDE_HOST=headless "$program" "$option" >"$work/out.txt" 2>"$work/err.txt" ||
    status=$?
  [ "$status" -eq 0 ] || fail "quarrytide $option ended with status $status: $(cat "$work/err.txt")"
  [ ! -s "$work/err.txt" ] || fail "quarrytide $option wrote to standard error: $(cat "$work/err.txt")"
  [ -z "$(ls -A "$work/home")" ] || fail "quarrytide $option wrote into the home: $(ls -A "$work/home")"
done
[ "$(cat "$work/out.txt")" = "quarrytide $version" ] || fail "quarrytide --version says: $(cat "$work/out.txt")"
env HOME="$work/home" "$program" --help >"$work/out.txt"
grep -q '^Usage: quarrytide' "$work/out.txt" || fail "quarrytide --help prints no usage"
for word in /update QUARRYTIDE_HOST XDG_DATA_HOME 'Exit status'; do
  grep -q -- "$word" "$work/out.txt" || fail "quarrytide --help says nothing of $word"
done

# The game itself, from the unpacked tree: its data set and library found through its own location.
python3 "$here/run-installed.py" "$program" "$root" || fail "the unpacked program did not play"
echo "debian-package: ok ($(basename "$deb"))"
