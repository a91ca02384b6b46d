#!/usr/bin/env bash
# Builds the Debian package from a build tree (as `make package` does), checks what it
# installs and where, and starts the installed layout headless from a temporary root, with
# a home of its own: nothing is installed on the machine and the source tree is out of reach.
#   package-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$work"/out/dusklore_*.deb)
[ -f "${debs[0]}" ] || fail "no package was written"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/dusklore \
         ./usr/share/applications/dusklore.desktop \
         ./usr/share/icons/hicolor/256x256/apps/dusklore.png \
         ./usr/share/man/man6/dusklore.6.gz \
         ./usr/share/dusklore/assets/scenes/Splash.json \
         ./usr/share/dusklore/assets/scenes/GameScene1.json \
         ./usr/share/dusklore/assets/resources/GameControlsManager.json \
         ./usr/share/dusklore/generated/resources/Sounds/Voice/MOM1.wav; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done
if grep -v '^\./usr/' "$work/files" | grep -qv '^\./$'; then
  fail "files outside /usr: $(grep -v '^\./usr/' "$work/files" | grep -v '^\./$' | head -3)"
fi
dpkg-deb -f "$deb" Package Version Section Depends Recommends >"$work/control"
grep -q '^Section: games$' "$work/control" || fail "not in the games section"
grep -q 'libsdl2' "$work/control" || fail "the dependencies lack SDL2: $(cat "$work/control")"
grep -q '^Recommends:.*libnotify-bin' "$work/control" || fail "the reminders' notify-send is not recommended"

root="$work/root"
dpkg-deb -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/dusklore.desktop" || fail "a bad desktop entry"
fi
grep -qx 'Exec=dusklore' "$root/usr/share/applications/dusklore.desktop" || fail "the entry does not start dusklore"
zcat "$root/usr/share/man/man6/dusklore.6.gz" | grep -q 'headless' || fail "the manual page lacks the options"
zcat "$root/usr/share/man/man6/dusklore.6.gz" | grep -q 'settings.json' || fail "the manual page does not say where settings live"

# The installed game, started from outside the source and build trees, with only its own data.
home="$work/home"
mkdir -p "$home"
(cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin "$root/usr/bin/dusklore" --headless --frames 30) \
  >"$work/run.out" 2>&1 || { cat "$work/run.out" >&2; fail "the installed game did not start"; }
log="$home/.local/state/dusklore/dusklore.log"
[ -f "$log" ] || fail "no log under the home's state folder"
if grep -E '^\[(error|warning)\]' "$log" "$work/run.out"; then fail "the installed game complained"; fi
[ -d "$home/.config/dusklore" ] || fail "no settings folder under the home's config folder"
# And it plays: the splash hands over to the main menu.
(cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin "$root/usr/bin/dusklore" --headless --autoplay --until MainMenu) \
  >"$work/play.out" 2>&1 || { cat "$work/play.out" >&2; fail "the installed game did not play"; }
grep -qx 'scene MainMenu' "$work/play.out" || fail "the splash did not lead to the main menu"
echo "package test: $(basename "$deb"), $(wc -l <"$work/files") entries, starts and plays"
