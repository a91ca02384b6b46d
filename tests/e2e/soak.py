#!/usr/bin/env python3
"""Many whole-story autoplays, each with its own seed, language, control mode, sandbox failure
rates and network fault, to find what no single test run meets (not part of make test).

usage: soak.py DUSKLORE [--runs N] [--jobs J] [--seed S] [--only SEED] [--timeout SECONDS]
                        [--longest-ms MS] [--keep DIR]

Run k uses the seed S + k, and everything about it (language row, mode, the sandbox's fill,
delay and failure rates per network and format, consent region and answer, device memory,
internet, the remote ad configuration's fault) follows from that seed alone: `--only SEED`
plays that one run again. A run passes as network-faults.py's do: the story as written, no
frame over --longest-ms, no line or story event under a full-screen ad. At the end: how many
completed, hung (no end within --timeout), crashed (a signal or a sanitizer report) or failed
otherwise, the peak memory of any run, and for each failure its seed and the commands that
replay it.
"""

import argparse
import importlib.util
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location("network_faults", HERE / "network-faults.py")
faults = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(faults)

FAILURE_CODES = ("no_fill", "network_error", "timeout", "internal_error")
FORMATS = ("banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open", "native")


def plan(seed):
    """Everything about run `seed`: (language row, mode, services configuration, fault kind)."""
    rng = random.Random(seed)
    lang = rng.randrange(33)
    mode = rng.choice(("first", "third"))

    def fmt():
        return {"fillRate": round(rng.choice((0, 0.2, 0.5, 0.8, 1, 1)), 2),
                "loadDelay": round(rng.uniform(0.1, 12), 2),
                "showFailureRate": round(rng.choice((0, 0, 0.1, 0.5)), 2),
                "rewardEarned": rng.random() < 0.8,
                "failure": rng.choice(FAILURE_CODES)}

    networks = {}
    for name in faults.NETWORKS:
        network = {"enabled": rng.random() < 0.9, "initDelay": round(rng.uniform(0, 3), 2),
                   "formats": {"all": fmt()}}
        for f in rng.sample(FORMATS, rng.randrange(3)):
            network["formats"][f] = fmt()
        networks[name] = network
    config = {
        "networks": networks,
        "consent": {"region": rng.choice(("other", "other", "EEA", "UK")),
                    "updateDelay": round(rng.uniform(0, 2), 2),
                    "headlessAnswer": rng.choice(("consent", "consent", "decline", "dismiss")),
                    "headlessAnswerDelay": round(rng.uniform(0.2, 3), 2)},
        "device": {"internet": rng.random() < 0.85,
                   "memoryMb": rng.choice((1024, 2048, 3072, 4096, 8192))},
        "screens": {"headlessShowSeconds": round(rng.uniform(0.5, 4), 2),
                    "rewardCountdown": round(rng.uniform(0.5, 6), 2)},
    }
    # The game waits at its offline notice until the internet is back, so an offline start
    # comes back online within the minute.
    if not config["device"]["internet"]:
        config["device"]["onlineAfter"] = round(rng.uniform(3, 60), 1)
    fault = rng.choice(sorted(faults.KINDS) + [None])
    return lang, mode, config, fault


def command(program, seed, data, port, late_after):
    lang, mode, config, fault = plan(seed)
    (data / "services.json").write_text(json.dumps(config, indent=2))
    args = [program, "--headless", "--autoplay", "--data-dir", str(data / "data"),
            "--services", str(data / "services.json"),
            "--seed", str(seed), "--lang", str(lang), "--mode", mode]
    if fault:
        path = faults.KINDS[fault][0].format(late=late_after)
        args += ["--ads-config-url", f"http://127.0.0.1:{port}{path}"]
    return args, lang, mode, fault


def one_run(program, seed, port, args, scratch):
    data = scratch / f"run-{seed}"
    data.mkdir(parents=True)
    cmd, lang, mode, fault = command(program, seed, data, port, args.late_after)
    out = open(data / "records.txt", "w")
    err = open(data / "stderr.txt", "w")
    start = time.monotonic()
    child = subprocess.Popen(cmd, stdout=out, stderr=err)
    timer = threading.Timer(args.timeout, child.kill)
    timer.start()
    _, status, usage = os.wait4(child.pid, 0)
    timer.cancel()
    child.returncode = os.waitstatus_to_exitcode(status)
    took = time.monotonic() - start
    out.close()
    err.close()
    stderr = (data / "stderr.txt").read_text(errors="replace")
    records = (data / "records.txt").read_text(errors="replace").splitlines()
    result = {"seed": seed, "lang": lang, "mode": mode, "fault": fault or "none",
              "seconds": took, "peak_mb": usage.ru_maxrss / 1024, "command": cmd,
              "folder": data, "problems": []}
    if took >= args.timeout:
        result["outcome"] = "hang"
        result["problems"].append(f"no end within {args.timeout} s")
    elif child.returncode < 0 or "Sanitizer" in stderr or "runtime error:" in stderr:
        result["outcome"] = "crash"
        report = re.search(r"(ERROR: \w+Sanitizer.*|runtime error:.*)", stderr)
        result["problems"].append(report.group(1) if report else f"signal {-child.returncode}")
    else:
        problems = []
        if child.returncode != 0 or not records or not records[-1].startswith("done frames="):
            problems.append(f"exit {child.returncode}: {(records or ['no records'])[-1]}")
        story = subprocess.run([sys.executable, str(HERE / "check-story.py"),
                                str(data / "records.txt"),
                                str(HERE.parent.parent / "assets" / "lines"), str(lang)],
                               capture_output=True, text=True)
        if story.returncode != 0:
            problems.append("story: " + story.stdout.strip()[-300:])
        slowest = re.search(r"the longest frame took (\d+) ms \(frame (\d+), (\S*)\)", stderr)
        if slowest and int(slowest.group(1)) > args.longest_ms:
            problems.append(f"frame {slowest.group(2)} in {slowest.group(3)} took "
                            f"{slowest.group(1)} ms")
        result["longest_ms"] = int(slowest.group(1)) if slowest else None
        problems += faults.under_ads(records)
        result["problems"] = problems
        result["outcome"] = "failed" if problems else "complete"
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--only", type=int, help="play the run of this seed alone")
    parser.add_argument("--timeout", type=float, default=1800,
                        help="seconds a run may take before it counts as a hang")
    parser.add_argument("--longest-ms", type=int, default=10000,
                        help="the longest a frame may take (the download waits up to 15 s)")
    parser.add_argument("--late-after", type=float, default=3.0,
                        help="seconds before the late remote configuration comes")
    parser.add_argument("--keep", help="keep every failed run's folder under this folder")
    args = parser.parse_args()
    base = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 24)
    if args.only is not None:
        base = args.only
    seeds = [args.only] if args.only is not None else [base + k for k in range(args.runs)]
    program = str(Path(args.program).resolve())
    server = subprocess.Popen([sys.executable, str(faults.SERVER)], stdout=subprocess.PIPE,
                              text=True)
    results, lock = [], threading.Lock()
    try:
        port = int(server.stdout.readline())
        with tempfile.TemporaryDirectory(prefix="dusk-soak-") as scratch_name:
            scratch = Path(scratch_name)
            queue = list(seeds)

            def worker():
                while True:
                    with lock:
                        if not queue:
                            return
                        seed = queue.pop(0)
                    r = one_run(program, seed, port, args, scratch)
                    with lock:
                        results.append(r)
                        print(f"soak seed {r['seed']}: {r['outcome']} (lang {r['lang']}, "
                              f"{r['mode']}, fault {r['fault']}, {r['seconds']:.0f} s, "
                              f"{r['peak_mb']:.0f} MB, longest frame "
                              f"{r.get('longest_ms', '?')} ms)", flush=True)
                    if r["outcome"] == "complete":
                        shutil.rmtree(r["folder"], ignore_errors=True)
                    elif args.keep:
                        shutil.copytree(r["folder"], Path(args.keep) / r["folder"].name,
                                        dirs_exist_ok=True)

            threads = [threading.Thread(target=worker) for _ in range(args.jobs)]
            start = time.monotonic()
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            took = time.monotonic() - start
    finally:
        server.kill()
        server.wait()
    counts = {k: sum(1 for r in results if r["outcome"] == k)
              for k in ("complete", "hang", "crash", "failed")}
    peak = max((r["peak_mb"] for r in results), default=0)
    longest = max((r.get("longest_ms") or 0 for r in results), default=0)
    print(f"soak: {len(results)} runs from seed {base} in {took / 60:.1f} min: "
          f"{counts['complete']} completed, {counts['hang']} hung, {counts['crash']} crashed, "
          f"{counts['failed']} failed otherwise; peak memory {peak:.0f} MB; "
          f"longest frame {longest} ms")
    for r in sorted(results, key=lambda r: r["seed"]):
        if r["outcome"] == "complete":
            continue
        print(f"  seed {r['seed']} {r['outcome']}: {'; '.join(r['problems'])[:400]}")
        print(f"    replay: scripts/soak BUILD_DIR --only {r['seed']}")
        if args.keep:
            kept = Path(args.keep) / r["folder"].name
            print("    or: " + " ".join(str(a).replace(str(r["folder"]), str(kept))
                                      for a in r["command"]))
    return 0 if counts["complete"] == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
