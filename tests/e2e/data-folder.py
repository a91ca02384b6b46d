#!/usr/bin/env python3
"""The game's data folder as a player's machine has it, tried with the real program.

usage: data-folder.py DUSKLORE folder   the log, --lang, stale files, a second copy
       data-folder.py DUSKLORE disk     a full disk and a read-only folder (small tmpfs
                                        mounts in a private mount namespace; exits 77,
                                        skipped, where the system allows none)
"""

import fcntl
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PROGRESS = {"GameProgress": {"text": "GameScene4"}, "language": {"int": 3}}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(program, folder, *args, frames=30):
    return subprocess.run([program, "--headless", "--frames", str(frames), "--data-dir", str(folder),
                           *args], capture_output=True, text=True, timeout=120)


def seed(folder, entries=PROGRESS):
    (folder / "settings.json").write_text(json.dumps(entries))


def log_of(folder, name="dusklore.log"):
    p = folder / name
    return p.read_text(errors="replace") if p.exists() else ""


def folder_cases(program, root):
    # A damaged file is reported in the log, not only on standard error.
    d = root / "damaged"
    d.mkdir()
    (d / "settings.json").write_text('{"GameProgress": {"text": "GameScene4"}, "mouse": {"float": 1e300}}')
    r = run(program, d)
    check(r.returncode == 0, f"damaged: exit {r.returncode}")
    check("'mouse'" in log_of(d) and "damaged" in log_of(d), "damaged: the warning is not in the log")
    check(json.loads((d / "settings.json").read_text()).get("GameProgress") == PROGRESS["GameProgress"],
          "damaged: the progress was lost")

    # --lang is for that run only.
    d = root / "lang"
    d.mkdir()
    seed(d)
    r = run(program, d, "--lang", "7", "--scene", "GameScene1")
    stored = json.loads((d / "settings.json").read_text())
    check(r.returncode == 0, f"lang: exit {r.returncode}")
    check(stored.get("language") == {"int": 3}, f"lang: the stored language became {stored.get('language')}")
    check(stored.get("GameProgress") == {"text": "GameScene1"}, "lang: the run saved nothing at all")

    # Temporary files a killed run left are swept at the next start.
    d = root / "stale"
    d.mkdir()
    seed(d)
    for name in ["settings.json.tmp", "settings.json.tmp.123.1"]:
        (d / name).write_text("{")
    run(program, d)
    check(not list(d.glob("settings.json.tmp*")), "stale: temporary files were left")

    # The log is started afresh at each run and the last five runs' logs are kept.
    d = root / "logs"
    d.mkdir()
    for n in range(7):
        run(program, d, "--seed", str(n + 1))
    names = sorted(p.name for p in d.glob("dusklore.log*"))
    check(names == ["dusklore.log"] + [f"dusklore.log.{n}" for n in range(1, 5)], f"logs: {names}")
    check(log_of(d).count("GameControlsManager is Loaded") == 1, "logs: the log holds more than one run")

    # A second copy on a folder another copy owns plays on and saves nothing.
    d = root / "second"
    d.mkdir()
    seed(d)
    before = (d / "settings.json").read_bytes()
    with open(d / "dusklore.lock", "a") as held:
        fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        r = run(program, d, "--scene", "GameScene1")
    check(r.returncode == 0, f"second: exit {r.returncode}")
    check("another copy of the game is using" in r.stderr, "second: it does not say so")
    check((d / "settings.json").read_bytes() == before, "second: the second copy wrote the settings")


def fill(folder):
    """Fills the file system under `folder` to the last byte."""
    with open(folder / "filler", "wb", buffering=0) as f:
        for chunk in (65536, 4096, 1):
            try:
                while True:
                    f.write(b"\0" * chunk)
            except OSError:
                pass


def disk_cases(program, root):
    def mount(d, *options):
        d.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", ",".join(("size=512k",) + options), "tmpfs", str(d)],
                       check=True)

    # A full disk: the game plays on, says why, and the old file stays whole.
    d = root / "full"
    mount(d)
    seed(d)
    run(program, d)  # makes its lock and log while there is room
    before = (d / "settings.json").read_bytes()
    fill(d)
    r = run(program, d, "--scene", "GameScene1")
    check(r.returncode == 0, f"full: exit {r.returncode}: {r.stderr[-300:]}")
    check("could not be saved" in r.stderr and "No space left on device" in r.stderr,
          f"full: it does not say why: {r.stderr[-300:]}")
    check((d / "settings.json").read_bytes() == before, "full: the settings file changed")
    check(not list(d.glob("settings.json.tmp*")), "full: a temporary file was left")

    # A read-only folder, with a damaged file in it.
    d = root / "readonly"
    mount(d)
    (d / "settings.json").write_text('{"GameProgress": {"text": "GameScene4"}, "x": 1}')
    before = (d / "settings.json").read_bytes()
    subprocess.run(["mount", "-o", "remount,ro", str(d)], check=True)
    r = run(program, d, "--scene", "GameScene1")
    check(r.returncode == 0, f"readonly: exit {r.returncode}: {r.stderr[-300:]}")
    check("could not be kept aside" in r.stderr and "original is kept as" not in r.stderr,
          f"readonly: the damage message is not true: {r.stderr[-400:]}")
    check("could not be saved" in r.stderr and "Read-only file system" in r.stderr,
          f"readonly: it does not say why: {r.stderr[-300:]}")
    check((d / "settings.json").read_bytes() == before, "readonly: the settings file changed")
    check("log: cannot open" in r.stderr, "readonly: it does not say the log cannot be written")


def main():
    program, what = os.path.abspath(sys.argv[1]), sys.argv[2]
    if what == "disk" and os.environ.get("DUSK_IN_NAMESPACE") != "1":
        # Mounting needs a mount namespace of our own; without one the case is skipped.
        env = dict(os.environ, DUSK_IN_NAMESPACE="1")
        cmd = [sys.executable, *sys.argv]
        if os.geteuid() == 0:
            cmd = ["unshare", "--mount"] + cmd
        else:
            cmd = ["unshare", "--user", "--map-root-user", "--mount"] + cmd
        if not shutil.which("unshare") or subprocess.run(cmd[:-len(sys.argv) - 1] + ["true"]).returncode:
            print("disk: no private mount namespace here; skipped")
            return 77
        return subprocess.run(cmd, env=env).returncode
    root = Path(tempfile.mkdtemp(prefix="dusk-folder-"))
    try:
        (disk_cases if what == "disk" else folder_cases)(program, root)
    finally:
        if what == "disk":
            for m in root.iterdir():
                subprocess.run(["umount", str(m)], stderr=subprocess.DEVNULL)
        shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print(f"{what}: {'FAILED' if failures else 'all cases passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
