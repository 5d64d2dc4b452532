#!/usr/bin/env python3
"""Runs the benchmarks of two builds side by side and prints every figure of
both with their ratio.

    python3 bench/compare.py BASE_BUILD HEAD_BUILD [--rounds 3] [--fixtures DIR]
                             [--base-name NAME] [--head-name NAME] [--quick]

BASE_BUILD and HEAD_BUILD are build folders (bench/compare.sh makes them from
two commits). Each benchmark runs once per round for each build, the order of
the two changing from round to round, so that a change in the machine's load
touches both alike; a figure is the median of its rounds. Start-up goes run by
run instead, each run spawning one build and then the other. A benchmark that
one build lacks (an older commit) shows "-" on its side. The fixtures are
made once and shared.

A ratio is HEAD / BASE: below 1 HEAD is faster (every figure is a time or a
size, smaller is better).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from startup import probe_environment, run_once  # noqa: E402

BOOKS = ["book100m.txt", "book8g.txt", "book8g-utf8.txt", "unbroken1m.txt"]
STARTUP_FILES = ["text1k.txt", "text60k.txt", "book100m.txt", "book8g.txt", "book8g-utf8.txt"]


def number(token):
    try:
        return float(token)
    except ValueError:
        return None


def parse_page_turns(output):
    """Rows of folivex_pageturn_bench: book bytes position page view-B, then
    median p95 max, settled median p95, read median p95 (µs), and p99 last
    where the build prints it."""
    figures = {}
    for line in output.splitlines():
        tokens = line.split()
        if len(tokens) < 12 or tokens[0] not in BOOKS:
            continue
        values = [number(t) for t in tokens[5:]]
        if None in values:
            continue
        where = f"{tokens[0]} {tokens[2]}"
        figures[f"turn {where}: median ms"] = values[0] / 1000
        figures[f"turn {where}: p95 ms"] = values[1] / 1000
        if len(values) >= 8:
            figures[f"turn {where}: p99 ms"] = values[7] / 1000
        figures[f"turn {where}: settled median ms"] = values[3] / 1000
        figures[f"turn {where}: read alone µs"] = values[5]
    figures.update(parse_navigation(output))
    return figures


def parse_navigation(output):
    """Rows "nav" of folivex_pageturn_bench: book position move, then median
    p95, settled median p95, laid-out median p95 (µs). Besides each move's
    medians, each move against Right on the same book in the same run."""
    figures = {}
    right = {}
    for line in output.splitlines():
        tokens = line.split()
        if len(tokens) != 10 or tokens[0] != "nav" or tokens[1] not in BOOKS:
            continue
        values = [number(t) for t in tokens[4:]]
        if None in values:
            continue
        book, move = tokens[1], tokens[3]
        figures[f"nav {book} {move}: median ms"] = values[0] / 1000
        figures[f"nav {book} {move}: laid out median ms"] = values[4] / 1000
        if move == "Right":
            right[book] = values
        elif book in right:
            figures[f"nav {book} {move} / Right"] = values[0] / right[book][0]
            figures[f"nav {book} {move} / Right, laid out"] = values[4] / right[book][4]
    return figures


def parse_ticks(output):
    """Rows of folivex_tick_bench --samples: kind where text-B ticks, then the
    tick's median and p95 and with its paint median and p95 (µs)."""
    figures = {}
    for line in output.splitlines():
        tokens = line.split()
        if len(tokens) < 8 or tokens[0] not in ("move", "realign", "page"):
            continue
        values = [number(t) for t in tokens[-4:]]
        if None in values:
            continue
        key = " ".join(tokens[:-5])
        figures[f"tick {key}: median µs"] = values[0]
        figures[f"tick {key}: +paint median µs"] = values[2]
    return figures


def parse_command_table(prefix):
    """Rows of the command benchmarks (printTimes in benchtiming.h): the row's
    own columns, then "|" call median p95 max "|" settled median p95 max "|"
    CPU, in ms."""
    def parse(output):
        figures = {}
        for line in output.splitlines():
            parts = line.split("|")
            if len(parts) != 4:
                continue
            call = [number(t) for t in parts[1].split()]
            settled = [number(t) for t in parts[2].split()]
            if len(call) != 3 or len(settled) != 3 or None in call + settled:
                continue
            # The row's name and sizes; the run count last is left out.
            own = parts[0].split()
            key = " ".join(own[:-1]) if own and number(own[-1]) is not None else " ".join(own)
            figures[f"{prefix} {key}: median ms"] = call[0]
            figures[f"{prefix} {key}: settled median ms"] = settled[0]
        return figures
    return parse


def parse_registry(output):
    """Rows of folivex_registry_bench: a name, then median p95 min max CPU (ms)."""
    figures = {}
    for line in output.splitlines():
        tokens = line.split()
        if len(tokens) < 6:
            continue
        values = [number(t) for t in tokens[-5:]]
        if None in values or number(tokens[-6]) is not None:
            continue
        figures[f"store {' '.join(tokens[:-5])}: median ms"] = values[0]
    return figures


def benchmarks(files, scratch, quick):
    """(name, program, arguments, parser) of every benchmark run by rounds."""
    # The bookmark targets are for the hardest place: the end of the 8 GiB book.
    book = files["book8g.txt"]
    turns = "100" if quick else "300"
    samples = "10" if quick else "20"
    return [
        ("page turn", "folivex_pageturn_bench", ["--turns", turns] + [files[b] for b in BOOKS],
         parse_page_turns),
        ("auto-scroll tick", "folivex_tick_bench", ["--samples", "100" if quick else "300"],
         parse_ticks),
        ("find, wrap, font", "folivex_editing_bench", ["--samples", samples],
         parse_command_table("edit")),
        ("save, paste, typing", "folivex_notepad_bench",
         ["--samples", samples, "--dir", os.path.join(scratch, "notepad")],
         parse_command_table("notepad")),
        ("bookmarks", "folivex_bookmark_bench",
         ["--samples", samples, "--dir", os.path.join(scratch, "bookmarks"), book],
         parse_command_table("bookmark")),
        ("settings store", "folivex_registry_bench", ["--runs", "50" if quick else "200"],
         parse_registry),
        ("places in books", "folivex_places_bench",
         ["--samples", samples, "--dir", os.path.join(scratch, "places")],
         parse_command_table("places")),
    ]


def run_benchmark(build, program, arguments, scratch):
    path = os.path.join(build, "bench", program)
    if not os.path.exists(path):
        return None
    home = tempfile.mkdtemp(prefix="home-", dir=scratch)
    try:
        for argument in arguments:
            if argument.startswith(scratch):
                os.makedirs(argument, exist_ok=True)
        done = subprocess.run([path] + arguments, env=probe_environment(home),
                              capture_output=True, text=True, timeout=1800)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if done.returncode != 0:
        sys.exit(f"{path} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def start_up(builds, files, scratch, runs):
    """Time from spawn to the first page, run by run, the builds in turn. A
    bare Qt window (bench/bare_probe.cpp), where the build has it, shows what
    any Qt program pays before our code does anything."""
    cases = [("(bare Qt window)", "folivex_bare_probe", None),
             ("(no file)", "folivex_startup_probe", None)]
    cases += [(name, "folivex_startup_probe", files[name]) for name in STARTUP_FILES]
    times = [{name: [] for name, _, _ in cases} for _ in builds]
    rss = [{name: [] for name, _, _ in cases} for _ in builds]
    for run in range(runs + 1):  # the first run warms up and is not counted
        order = [0, 1] if run % 2 == 0 else [1, 0]
        for name, program, path in cases:
            for side in order:
                probe = os.path.join(builds[side], "bench", program)
                if not os.path.exists(probe):
                    continue
                result = run_once(probe, path, scratch)
                if run > 0:
                    times[side][name].append(result["ms"])
                    rss[side][name].append(result["rss_mib"])
    figures = [{}, {}]
    for side in (0, 1):
        for name, _, _ in cases:
            if times[side][name]:
                figures[side][f"start-up {name}: median ms"] = statistics.median(times[side][name])
                figures[side][f"start-up {name}: peak RSS MiB"] = statistics.median(rss[side][name])
    return figures


def print_table(title, names, base, head):
    # HEAD's order: its new figures stand beside their neighbours.
    keys = list(dict.fromkeys(list(head) + list(base)))
    if not keys:
        return
    width = max(len(k) for k in keys)
    print(f"\n{title}")
    print(f"{'figure':<{width}} {names[0]:>12} {names[1]:>12} {'ratio':>7}")
    for key in keys:
        b, h = base.get(key), head.get(key)
        shown_b = f"{b:12.3f}" if b is not None else f"{'-':>12}"
        shown_h = f"{h:12.3f}" if h is not None else f"{'-':>12}"
        ratio = f"{h / b:7.3f}" if b and h is not None else f"{'-':>7}"
        print(f"{key:<{width}} {shown_b} {shown_h} {ratio}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("base")
    parser.add_argument("head")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--startup-runs", type=int, default=11)
    parser.add_argument("--fixtures", help="folder to keep the fixtures in (default: a temp folder)")
    parser.add_argument("--base-name", default="base")
    parser.add_argument("--head-name", default="head")
    parser.add_argument("--quick", action="store_true", help="fewer samples: a first look only")
    args = parser.parse_args()
    builds = [os.path.abspath(args.base), os.path.abspath(args.head)]
    names = [args.base_name, args.head_name]

    scratch = tempfile.mkdtemp(prefix="folivex-compare-")
    try:
        files = dict(fixtures.make_all(args.fixtures or os.path.join(scratch, "files"),
                                       sorted(set(BOOKS + STARTUP_FILES))))
        print(f"{args.rounds} rounds, the builds' order changing each round; "
              f"start-up: {args.startup_runs} runs of each file")
        print(f"  {names[0]}: {builds[0]}\n  {names[1]}: {builds[1]}")

        startup = start_up(builds, files, scratch, max(1, args.startup_runs // (2 if args.quick else 1)))
        print_table("start-up to the first page", names, startup[0], startup[1])

        for title, program, arguments, parse in benchmarks(files, scratch, args.quick):
            rounds = [[], []]
            for round_ in range(args.rounds):
                for side in ([0, 1] if round_ % 2 == 0 else [1, 0]):
                    output = run_benchmark(builds[side], program, arguments, scratch)
                    if output is not None:
                        rounds[side].append(parse(output))
            medians = []
            for side in (0, 1):
                keys = set().union(*rounds[side]) if rounds[side] else set()
                medians.append({k: statistics.median(r[k] for r in rounds[side] if k in r)
                                for k in sorted(keys, key=lambda k: list(rounds[side][0]).index(k)
                                                if k in rounds[side][0] else 0)})
            print_table(title, names, medians[0], medians[1])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
