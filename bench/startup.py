#!/usr/bin/env python3
"""Time from starting the reader to its first page on the screen, and its
peak memory, for a small text, a notepad-sized text, a 100 MiB book and an
8 GiB book, in code page 866 and in UTF-8.

    python3 bench/startup.py PROBE [--runs 21] [--warmup 1] [--fixtures DIR]

PROBE is the built folivex_startup_probe. Each run notes CLOCK_MONOTONIC just
before spawning the probe on one file; the probe prints the same clock once the
first page is painted, and its peak RSS. Runs go round the files in turn so that
a change in the machine's load touches them all alike. A start without a file
comes first as the baseline: what any start costs before a document is read. Every run has the
offscreen platform and a fresh temporary home, so no user settings are read.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402


def probe_environment(home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(
        QT_QPA_PLATFORM="offscreen",
        HOME=home,
        XDG_CONFIG_HOME=os.path.join(home, ".config"),
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
    )
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def run_once(probe, path, scratch):
    home = tempfile.mkdtemp(prefix="home-", dir=scratch)
    try:
        env = probe_environment(home)
        spawned = time.monotonic_ns()  # CLOCK_MONOTONIC on Linux, as in the probe
        done = subprocess.run([probe] + ([path] if path else []), env=env, capture_output=True, text=True,
                              timeout=120)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if done.returncode != 0:
        sys.exit(f"probe failed on {path} ({done.returncode}):\n{done.stdout}{done.stderr}")
    fields = dict(item.split("=", 1) for item in done.stdout.split())
    return {
        "ms": (int(fields["first_page_ns"]) - spawned) / 1e6,
        "rss_mib": int(fields["maxrss_kib"]) / 1024,
        "mode": fields["mode"],
        "pages": int(fields["pages"]),
        "text_bytes": int(fields["text_bytes"]),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("probe")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=1, help="untimed runs per file first")
    parser.add_argument("--fixtures", help="folder to keep the fixtures in (default: a temp folder)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="folivex-bench-")
    try:
        files = fixtures.make_all(args.fixtures or os.path.join(scratch, "files"),
                                  ["text1k.txt", "text60k.txt", "book100m.txt", "book8g.txt",
                                   "book8g-utf8.txt"])
        sizes = {name: os.path.getsize(path) for name, path in files}
        # No file: the untitled text, the start-up cost without any document.
        files.insert(0, ("(no file)", None))
        sizes["(no file)"] = 0
        for _ in range(args.warmup):
            for _, path in files:
                run_once(args.probe, path, scratch)
        results = {name: [] for name, _ in files}
        for _ in range(args.runs):
            for name, path in files:
                results[name].append(run_once(args.probe, path, scratch))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"{args.runs} runs per file, after {args.warmup} warm-up run(s)")
    print(f"{'file':<16} {'bytes':>12} {'mode':<8} {'pages':>7} {'view B':>7} "
          f"{'median ms':>10} {'min ms':>8} {'max ms':>8} {'median RSS MiB':>15}")
    summary = {}
    for name, _ in files:
        runs = results[name]
        ms = [r["ms"] for r in runs]
        rss = statistics.median(r["rss_mib"] for r in runs)
        summary[name] = (statistics.median(ms), rss)
        last = runs[-1]
        print(f"{name:<16} {sizes[name]:>12} "
              f"{last['mode']:<8} {last['pages']:>7} {last['text_bytes']:>7} "
              f"{statistics.median(ms):>10.1f} {min(ms):>8.1f} {max(ms):>8.1f} {rss:>15.1f}")

    small_ms, small_rss = summary["text1k.txt"]
    big_ms, big_rss = summary["book8g.txt"]
    ratio = big_ms / small_ms
    extra = big_rss - small_rss
    print(f"8 GiB book against 1 KiB text: time x{ratio:.3f} (target <= 1.1: "
          f"{'met' if ratio <= 1.1 else 'MISSED'}), peak RSS {extra:+.1f} MiB "
          f"(target <= 5 MB: {'met' if extra * 1.048576 <= 5 else 'MISSED'})")
    utf8_ms, _ = summary["book8g-utf8.txt"]
    utf8_ratio = utf8_ms / big_ms
    print(f"8 GiB UTF-8 book against the 8 GiB DOS book: time x{utf8_ratio:.3f} (target <= 1.1: "
          f"{'met' if utf8_ratio <= 1.1 else 'MISSED'})")


if __name__ == "__main__":
    main()
