#!/usr/bin/env bash
# Runs the headless autoplay and checks its records and what it left in the settings.
# usage: autoplay-run.sh DUSKLORE NAME [dusklore arguments...]
# Environment: EXPECT_LINES="0-20" (every line id in the range shown exactly once),
# EXPECT_EVENTS="GameManager1:0-9" (that script's events in order),
# EXPECT_SCENES="Splash MainMenu ..." (scenes in this order), PROGRESS="GameScene9" (stored
# before the run), EXPECT_NO_PROGRESS=1 ("GameProgress" gone at the end), STORY_ROW=N (the
# whole story checked against the lines of language row N by check-story.py),
# ADS_SCENARIO=NAME (the ad and analytics records checked by check-ads.py for that scenario),
# SERVE_ADS_CONFIG=FILE (served on the loopback address as the remote ad configuration),
# RETURNING_PLAYER=1 (the game was started on this device before: the rating question comes).
set -euo pipefail
program="$1"
name="$2"
shift 2
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
stored=()
[ -n "${PROGRESS:-}" ] && stored+=("\"GameProgress\": {\"text\": \"$PROGRESS\"}")
[ -n "${RETURNING_PLAYER:-}" ] && stored+=('"RateFirstTime": {"int": 1}')
if [ "${#stored[@]}" -gt 0 ]; then
  (IFS=,; printf '{%s}\n' "${stored[*]}") > "$data/settings.json"
fi
records="$data/records.txt"
extra=()
if [ -n "${SERVE_ADS_CONFIG:-}" ]; then
  read -r port server < <(python3 "$(dirname "$0")/serve-file.py" "$SERVE_ADS_CONFIG")
  trap 'kill $server 2>/dev/null; rm -rf "$data"' EXIT
  extra=(--ads-config-url "http://127.0.0.1:$port/ads.json")
fi
# Without a scenario of its own, a run plays the packaged sandbox with the network fixed as
# up: "auto" would read this machine's routes, and a runner without one would see the
# offline notice, which only a network coming back ends.
if [[ " $* " != *" --services "* ]]; then
  python3 - "$(dirname "$0")/../../assets/services.json" "$data/services.json" <<'PY'
import json, sys
config = json.load(open(sys.argv[1]))
config.setdefault("device", {})["internet"] = True
json.dump(config, open(sys.argv[2], "w"), indent=2)
PY
  extra+=(--services "$data/services.json")
fi
if ! "$program" --headless --autoplay --data-dir "$data" "${extra[@]}" "$@" > "$records" 2> "$data/stderr.txt"; then
  echo "$name: the autoplay failed"; tail -20 "$data/stderr.txt"; tail -20 "$records"; exit 1
fi
fail() { echo "$name: $1"; tail -30 "$records"; exit 1; }
tail -1 "$records" | grep -q '^done frames=' || fail "the last record is not done"
if [ -n "${EXPECT_SCENES:-}" ]; then
  got="$(grep '^scene ' "$records" | cut -d' ' -f2 | paste -sd' ' -)"
  [ "$got" = "$EXPECT_SCENES" ] || fail "scenes were '$got', expected '$EXPECT_SCENES'"
fi
if [ -n "${EXPECT_LINES:-}" ]; then
  first="${EXPECT_LINES%-*}"; last="${EXPECT_LINES#*-}"
  for id in $(seq "$first" "$last"); do
    n="$(grep -c "^line $id " "$records" || true)"
    [ "$n" = "1" ] || fail "line $id shown $n times"
  done
fi
if [ -n "${EXPECT_EVENTS:-}" ]; then
  script="${EXPECT_EVENTS%%:*}"; range="${EXPECT_EVENTS#*:}"
  got="$(grep "^event $script " "$records" | cut -d' ' -f3 | paste -sd' ' -)"
  want="$(seq -s' ' "${range%-*}" "${range#*-}")"
  [ "$got" = "$want" ] || fail "events of $script were '$got', expected '$want'"
fi
if [ -n "${STORY_ROW:-}" ]; then
  here="$(cd "$(dirname "$0")" && pwd)"
  python3 "$here/check-story.py" "$records" "$here/../../assets/lines" "$STORY_ROW" || fail "the story did not play as written"
fi
if [ -n "${ADS_SCENARIO:-}" ]; then
  python3 "$(dirname "$0")/check-ads.py" "$records" "$ADS_SCENARIO" || fail "the ads did not do what the scenario needs"
fi
if [ -n "${EXPECT_NO_PROGRESS:-}" ] && grep -q '"GameProgress"' "$data/settings.json" 2>/dev/null; then
  fail "GameProgress is still stored"
fi
echo "$name: $(tail -1 "$records")"
