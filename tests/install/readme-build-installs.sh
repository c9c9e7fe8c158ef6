#!/bin/sh
# What `cmake --install` copies out of the build folder is made by the README's build command, which
# builds only the program and its data set (`--target quarrytide quarry_assets`): a player who builds as
# the README says and installs gets a whole installation. Each file the install rules name in the build
# folder must be written by one of the commands that build runs (the data set's folder, installed whole,
# is quarry_assets' own). Needs the Ninja generator, which the README uses.
# Arguments: BUILD_DIR.
set -eu
build=$1
commands=$(ninja -C "$build" -t commands quarrytide quarry_assets)
checked=0
missing=
for script in $(find "$build" -maxdepth 2 -name cmake_install.cmake); do
  for file in $(sed -n 's/.* TYPE \(EXECUTABLE\|SHARED_LIBRARY\|FILE\) .*FILES "\([^"]*\)".*/\2/p' "$script"); do
    case "$file" in
      "$build"/*) ;;
      *) continue ;; # a source file, there without building
    esac
    checked=$((checked + 1))
    relative=${file#"$build"/}
    if ! printf '%s\n' "$commands" | grep -q -F -e "$file" -e "$relative"; then
      missing="$missing $relative"
    fi
  done
done
[ "$checked" -gt 0 ] || { echo "readme-build-installs: found no installed file of the build folder" >&2; exit 1; }
if [ -n "$missing" ]; then
  echo "readme-build-installs: the README's build does not make what the install copies:$missing" >&2
  exit 1
fi
echo "readme-build-installs: ok ($checked files)"
