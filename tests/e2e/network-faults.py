#!/usr/bin/env python3
"""Plays the whole story headless while the network misbehaves, once per fault kind.

usage: network-faults.py DUSKLORE KIND [KIND ...] [--seed S] [--lang N] [--mode first|third]
                         [--longest-ms MS] [--late-after S] [--keep DIR]

Each kind pairs a remote ad configuration served badly on the loopback address (by
tests/services/http_fault_server.py) with sandbox ad networks that fail in a matching way:

  hung       the download is accepted and never answered; one network never initialises,
             another's loads never end
  drip       the download trickles a byte a second; every load takes 20 s
  reset      the connection is reset; loads fail with network errors, shows fail now and then
  truncated  the body stops short of its length; loads time out half the time
  huge       the body runs to 100 MB; one network is missing, shows fail half the time
  late       a sound configuration, --late-after seconds late (it lands while the story plays)

A run passes when the story plays from the splash to the menu after the ending as written
(check-story.py), no frame took longer than --longest-ms on the wall clock (a frame that
waited on the download would take the whole timeout), the story did not walk on while a
full-screen ad had the screen (nor, the autoplay itself checks, did a dialogue type on under
one), and the log says what became of the download.
"""

import argparse
import json
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SERVER = HERE.parent / "services" / "http_fault_server.py"
NETWORKS = ("Aurora", "Meridian", "Iris")


def services(networks, fill=1.0, load=1.0, show_failures=0.0, failure="no_fill"):
    """A sandbox configuration: every network alike unless `networks` says otherwise."""
    fmt = {"fillRate": fill, "loadDelay": load, "showFailureRate": show_failures,
           "failure": failure}
    config = {"networks": {"all": {"initDelay": 0.5, "formats": {"all": fmt}}},
              "consent": {"region": "other", "updateDelay": 0.3},
              "device": {"internet": True, "memoryMb": 4096}}
    config["networks"].update(networks)
    return config


# kind: (path on the fault server, sandbox configuration, what the log must say of the download)
KINDS = {
    "hung": ("/silent", services({"Aurora": {"initDelay": 600},
                                  "Meridian": {"formats": {"all": {"loadDelay": 600}}}}), None),
    "drip": ("/drip", services({}, load=20), None),
    "reset": ("/reset", services({}, fill=0.3, show_failures=0.3, failure="network_error"),
              "Error downloading JSON file"),
    "truncated": ("/cut", services({}, fill=0.5, load=5, failure="timeout"),
                  "Error downloading JSON file"),
    "huge": ("/huge", services({"Aurora": {"enabled": False}}, show_failures=0.5),
             "Error downloading JSON file"),
    "late": ("/late-config?after={late}", services({}), "!Error downloading JSON file"),
}

FULL_SCREEN = re.compile(r"ad (inter|rewarded|appopen) (\S+) shown")
AD_END = re.compile(r"ad (inter|rewarded|appopen) (\S+) (closed|failed)")


def under_ads(records):
    """Story records that show the story went on while a full-screen ad had the screen.

    The one line or event that the frame which put the ad up began may follow the ad's record
    (its typing then waits under the ad); a second means the story walked on behind it."""
    problems, up, since = [], None, 0
    for record in records:
        if m := FULL_SCREEN.fullmatch(record):
            up, since = (m.group(1), m.group(2)), 0
        elif (m := AD_END.fullmatch(record)) and up == (m.group(1), m.group(2)):
            up = None
        elif up and record.startswith(("line ", "event ")):
            since += 1
            if since > 1:
                problems.append(f"'{record}' came under a {up[0]} ad of {up[1]}")
    return problems


def run_kind(program, kind, port, args, folder):
    path, config, logged = KINDS[kind]
    data = folder / kind
    data.mkdir(parents=True)
    (data / "services.json").write_text(json.dumps(config, indent=2))
    command = [program, "--headless", "--autoplay", "--data-dir", str(data / "data"),
               "--services", str(data / "services.json"),
               "--ads-config-url", f"http://127.0.0.1:{port}{path.format(late=args.late_after)}",
               "--seed", str(args.seed), "--lang", str(args.lang), "--mode", args.mode]
    start = time.monotonic()
    run = subprocess.run(command, capture_output=True, text=True, timeout=1800)
    took = time.monotonic() - start
    (data / "records.txt").write_text(run.stdout)
    (data / "stderr.txt").write_text(run.stderr)
    records = run.stdout.splitlines()
    problems = []
    if run.returncode != 0 or not records or not records[-1].startswith("done frames="):
        problems.append(f"the autoplay did not finish (exit {run.returncode}): "
                        f"{(records or ['no records'])[-1]}; {run.stderr.strip()[-300:]}")
    story = subprocess.run([sys.executable, str(HERE / "check-story.py"), str(data / "records.txt"),
                            str(HERE.parent.parent / "assets" / "lines"), str(args.lang)],
                           capture_output=True, text=True)
    if story.returncode != 0:
        problems.append("the story did not play as written: " + story.stdout.strip()[-300:])
    slowest = re.search(r"the longest frame took (\d+) ms \(frame (\d+), (\S*)\)", run.stderr)
    if not slowest:
        problems.append("the run did not say how long its longest frame took")
    elif int(slowest.group(1)) > args.longest_ms:
        problems.append(f"frame {slowest.group(2)} in {slowest.group(3)} took "
                        f"{slowest.group(1)} ms (more than {args.longest_ms})")
    problems += under_ads(records)
    log_file = data / "data" / "dusklore.log"
    log = log_file.read_text(encoding="utf-8", errors="replace") if log_file.exists() else ""
    if logged and logged.startswith("!") and logged[1:] in log:
        problems.append(f"the log says '{logged[1:]}' of a download that should have worked")
    elif logged and not logged.startswith("!") and logged not in log:
        problems.append(f"the log does not say '{logged}'")
    shown = sum(1 for r in records if FULL_SCREEN.fullmatch(r))
    frame = f"{slowest.group(1)} ms" if slowest else "?"
    print(f"network fault {kind}: {'FAILED' if problems else 'story complete'}, "
          f"{len(records)} records, {shown} full-screen ads, longest frame {frame}, "
          f"{took:.1f} s")
    for p in problems:
        print("  " + p)
    return not problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("kinds", nargs="+", choices=sorted(KINDS) + ["all"])
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--lang", type=int, default=0)
    parser.add_argument("--mode", choices=("first", "third"), default="first")
    parser.add_argument("--longest-ms", type=int, default=4000,
                        help="the longest a frame may take (the download's timeout is 15 s)")
    parser.add_argument("--late-after", type=float, default=0.4,
                        help="seconds before the late configuration comes (the release build "
                             "plays the story in about a second)")
    parser.add_argument("--keep", help="keep each run's records and log in this folder")
    args = parser.parse_args()
    kinds = sorted(KINDS) if "all" in args.kinds else args.kinds
    server = subprocess.Popen([sys.executable, str(SERVER)], stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline())
        with tempfile.TemporaryDirectory(prefix="dusk-net-") as scratch:
            folder = Path(args.keep) if args.keep else Path(scratch)
            results = [run_kind(args.program, kind, port, args, folder) for kind in kinds]
    finally:
        server.kill()
        server.wait()
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
