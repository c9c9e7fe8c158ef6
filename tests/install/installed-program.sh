#!/bin/sh
# Installs the built game into a temporary prefix and starts the installed program from an unrelated
# folder, headless: it must find its data set through its own location, apply the installed setup
# script, reach its title screen, write its files only into the player's data and config folders, and
# end cleanly on SIGTERM.
# Arguments: BUILD_DIR.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "installed-program: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for file in bin/quarrytide lib/quarrytide/libclipview.so share/quarrytide/properties/default.uprop share/quarrytide/setup.reg \
            share/quarrytide/layout/base.xml share/quarrytide/icon.png \
            share/applications/example.quarrytide.Quarrytide.desktop share/metainfo/example.quarrytide.Quarrytide.metainfo.xml \
            share/quarrytide/screenshots/title.png share/man/man6/quarrytide.6.gz share/doc/quarrytide/copyright \
            share/icons/hicolor/scalable/apps/quarrytide.svg share/icons/hicolor/48x48/apps/quarrytide.png; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
[ ! -e "$prefix/share/quarrytide/quarrytide" ] || fail "the program was installed among its data"
grep -q '^Exec=quarrytide$' "$prefix/share/applications/example.quarrytide.Quarrytide.desktop" || fail "desktop entry has no Exec line"

# Started from elsewhere, headless, on to its title screen and ended by SIGTERM (run-installed.py).
python3 "$(dirname "$0")/run-installed.py" "$prefix/bin/quarrytide" "$prefix" || fail "the installed program did not play"
echo "installed-program: ok"
