#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it rewrites its saves every frame.

usage: power-loss.py DUSKLORE [--kills N] [--jobs J] [--seed S]

Each job has a data folder of its own, seeded with progress and a few settings, and starts
`dusklore --headless --churn-saves` there again and again, killing it after a random number of
its "saved N" lines (none: while it is still starting). Every frame rewrites the settings, the
stored consent and the pending notifications, each marked with the frame's number (see
src/app/SaveChurn.h). After every kill each file must be a whole version the game wrote: sound
JSON of its shape, the seeded progress and settings still there, the churn counter and its
spelled-out copy from the same write, the consent answer and date of one frame, the pending
list exactly the one some frame leaves; none behind what the killed run had reported saved nor
behind the file before, and consent and notifications at most the one frame ahead of the
settings that they are written before. At the end a normal start in each folder must play on
without calling anything damaged, and leave no temporary file anywhere in the folder.
"""

import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
from datetime import datetime, timezone
from pathlib import Path

SEEDED = {
    "GameProgress": {"text": "GameScene4"},
    "language": {"int": 13},
    "mouse": {"float": 5.5},
}


def check_file(path, floor):
    """The churn count the file holds; raises AssertionError naming what is wrong."""
    text = path.read_text(encoding="utf-8")
    try:
        doc = json.loads(text)
    except ValueError as e:
        raise AssertionError(f"torn settings file ({e}): {text[:200]!r}")
    assert isinstance(doc, dict), f"not an object: {text[:200]!r}"
    for key, entry in doc.items():
        assert isinstance(entry, dict) and len(entry) == 1, f"entry {key!r} is {entry!r}"
        kind, value = next(iter(entry.items()))
        ok = {"int": lambda v: isinstance(v, int), "float": lambda v: isinstance(v, (int, float)),
              "text": lambda v: isinstance(v, str)}
        assert kind in ok and ok[kind](value), f"entry {key!r} is {entry!r}"
    for key, entry in SEEDED.items():
        assert doc.get(key) == entry, f"{key!r} is {doc.get(key)!r}, was {entry!r}"
    count = doc.get("ChurnCount", {"int": 0})["int"]
    check = doc.get("ChurnCheck", {"text": "count 0"})["text"]
    assert check == f"count {count}", f"ChurnCount {count} but ChurnCheck {check!r}: mixed writes"
    assert count >= floor, f"ChurnCount went back to {count}, {floor} was saved"
    return count


CONSENT_DAY = int(datetime(2027, 1, 1, tzinfo=timezone.utc).timestamp())


def check_consent(path, settings_count, floor):
    """The frame whose answer the consent file holds (0: no file yet)."""
    if not path.exists():
        assert settings_count == 0, f"no consent file after {settings_count} frames"
        return 0
    text = path.read_text(encoding="utf-8")
    try:
        doc = json.loads(text)
    except ValueError as e:
        raise AssertionError(f"torn consent file ({e}): {text[:200]!r}")
    n = doc.get("time", 0) - CONSENT_DAY
    assert doc.get("choice") == ("consent" if n % 2 else "decline"), f"consent mixed: {doc!r}"
    day = datetime.fromtimestamp(doc["time"], timezone.utc).date()
    assert doc.get("date") == day.isoformat(), f"consent date and time disagree: {doc!r}"
    assert settings_count <= n <= settings_count + 1, \
        f"consent of frame {n} beside settings of frame {settings_count}"
    assert n >= floor, f"consent went back to frame {n}, {floor} was saved"
    return n


def check_notifications(path, settings_count, floor):
    """The frame whose list the pending file holds (None: an empty list, which says not)."""
    if not path.exists():
        assert settings_count == 0, f"no pending file after {settings_count} frames"
        return None
    text = path.read_text(encoding="utf-8")
    try:
        doc = json.loads(text)
    except ValueError as e:
        raise AssertionError(f"torn pending notifications ({e}): {text[:200]!r}")
    items = doc["notifications"]
    for item in items:
        assert item["id"] and isinstance(item["due"], int) and item["title"] == "Dusklore", item
    if not items:
        return None
    n = int(items[-1]["text"].split()[1])
    expected = [f"count {i}" for i in range(n // 4 * 4 + 1, n + 1)]
    assert [i["text"] for i in items] == expected, f"pending list of no frame: {text[:300]!r}"
    assert settings_count <= n <= settings_count + 1, \
        f"notifications of frame {n} beside settings of frame {settings_count}"
    assert n >= floor, f"notifications went back to frame {n}, {floor} was saved"
    return n


def check_folder(folder, floor):
    """Checks the three files after a kill; returns the settings' churn count."""
    count = check_file(Path(folder) / "settings.json", floor)
    check_consent(Path(folder) / "consent.json", count, floor)
    check_notifications(Path(folder) / "notifications" / "pending.json", count, floor)
    return count


def one_kill(program, folder, rng, floor):
    # Without the ads root: its reminders write the pending file too (a focus gain cancels
    # them), and the frame check holds only while the churn is the file's one writer.
    child = subprocess.Popen(
        [program, "--headless", "--churn-saves", "--no-ads", "--scene", "MainMenu",
         "--data-dir", folder],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    saved = floor
    for _ in range(rng.choice([0, 1, 2, 3, 5, 8, 13, 21])):
        line = child.stdout.readline()
        if not line:
            break
        saved = max(saved, int(line.split()[1]))
    child.send_signal(signal.SIGKILL)
    child.wait()
    child.stdout.close()
    if child.returncode != -signal.SIGKILL:
        raise AssertionError(f"the game ended by itself with {child.returncode} before the kill")
    return check_folder(folder, saved)


def job(program, kills, seed, failures, lock):
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory(prefix="dusk-power-") as folder:
        (Path(folder) / "settings.json").write_text(json.dumps(SEEDED, indent=2))
        count, n = 0, 0
        try:
            for n in range(kills):
                count = one_kill(program, folder, rng, count)
            run = subprocess.run([program, "--headless", "--frames", "120", "--data-dir", folder],
                                 capture_output=True, text=True, timeout=120)
            assert run.returncode == 0, f"the start after the kills failed: {run.stderr[-500:]}"
            log = (Path(folder) / "dusklore.log").read_text(encoding="utf-8", errors="replace")
            assert "damaged" not in log and "damaged" not in run.stderr, log[-500:]
            check_folder(folder, count)
            left = [str(p.relative_to(folder)) for p in Path(folder).rglob("*")
                    if ".tmp" in p.name or ".bad" in p.name or ".damaged" in p.name]
            assert not left, f"left behind after a normal start: {left}"
        except (AssertionError, OSError, subprocess.SubprocessError) as e:
            with lock:
                failures.append(f"job seed {seed}, after {n} kills: {e}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--kills", type=int, default=240, help="kills in all")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    failures, lock = [], threading.Lock()
    per_job = -(-args.kills // args.jobs)
    threads = [threading.Thread(target=job, args=(args.program, per_job, seed + j, failures, lock))
               for j in range(args.jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(f"power loss: {per_job * args.jobs} kills in {args.jobs} folders, seed {seed} "
          f"(replay with --seed {seed}): {'FAILED' if failures else 'every file whole'}")
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
