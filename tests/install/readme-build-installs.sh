#!/bin/sh
# What `cmake --install` copies out of the build folder is made by the README's build command, which
# builds only the program and its data set (`--target quarrytide quarry_assets`): a player who builds as
# the README says and installs gets a whole installation. Each file the install rules name in the build
# folder must be written by one of the commands that build runs (the data set's folder, installed whole,
# is quarry_assets' own).
# The commands are asked of the build tool of the build folder under test, so the check holds whichever
# generator the developer chose; a generator whose commands cannot be listed is reported as skipped.
# Arguments: BUILD_DIR GENERATOR MAKE_PROGRAM.
set -eu
build=$1
generator=${2:-Ninja}
tool=${3:-}
skipped=77 # the test's SKIP_RETURN_CODE

case "$generator" in
  Ninja)
    commands=$("${tool:-ninja}" -C "$build" -t commands quarrytide quarry_assets)
    ;;
  "Unix Makefiles")
    # A dry run of a forced build lists every command of the two targets without running one. A link
    # runs through a script in the build folder: its commands stand in the script, so they are read from
    # it, in the folder the line runs in (make says where it enters; a line may `cd` first).
    dry=$(LC_ALL=C "${tool:-make}" -C "$build" -n -B quarrytide quarry_assets)
    commands=$(printf '%s\n' "$dry" | while IFS= read -r line; do
      printf '%s\n' "$line"
      case "$line" in
        *"Entering directory '"*)
          dir=${line#*Entering directory \'}
          dir=${dir%\'}
          ;;
        *" cmake_link_script "*)
          here=${dir:-$build}
          case "$line" in
            "cd "*" && "*) here=${line#cd }; here=${here%% && *} ;;
          esac
          script=${line#* cmake_link_script }
          script=${script%% *}
          case "$script" in
            /*) ;;
            *) script=$here/$script ;;
          esac
          [ -f "$script" ] || { echo "readme-build-installs: no link script $script" >&2; exit 1; }
          cat "$script"
          ;;
      esac
    done)
    ;;
  *)
    echo "readme-build-installs: skipped, the commands of a \"$generator\" build cannot be listed" \
         "(Ninja and Unix Makefiles can)"
    exit "$skipped"
    ;;
esac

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
    if ! printf '%s\n' "$commands" | grep -v 'cmake_echo_color' | grep -q -F -e "$file" -e "$relative"; then
      missing="$missing $relative"
    fi
  done
done
[ "$checked" -gt 0 ] || { echo "readme-build-installs: found no installed file of the build folder" >&2; exit 1; }
if [ -n "$missing" ]; then
  echo "readme-build-installs: the README's build does not make what the install copies:$missing" >&2
  exit 1
fi
echo "readme-build-installs: ok ($checked files, $generator)"
