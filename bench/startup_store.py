#!/usr/bin/env python3
"""What the stored settings add to a start: the time from starting the reader
to its first page on the screen, with a settings store and without one.

    python3 bench/startup_store.py PROBE [--runs 21] [--warmup 1] [--values 10000]

PROBE is the built folivex_startup_probe (see bench/startup.py). Each start
gets a fresh home. "no store" has nothing in it; "store" has the settings
store `.config/folivex/registry.reg` holding the settings (the window's own
look, so that both starts show the same picture), a bookmark, and VALUES
other values (100 keys of 100: texts, Cyrillic texts and integers), as
bench/registry_bench.cpp makes them. Every start reads the whole store once.
Both kinds of start run without a file and with the 1 KiB text, in turn.

Besides the wall-clock time from spawn to the first page it reports the
probe's CPU time (user + system of the reaped child), which a loaded
machine disturbs far less.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from startup import probe_environment  # noqa: E402


def reg_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def store_text(values):
    out = ["Windows Registry Editor Version 5.00", ""]
    for key in range(values // 100):
        out.append(f"[HKEY_LOCAL_MACHINE\\Software\\Vendor{key}\\Product\\Settings]")
        for i in range(key * 100, key * 100 + 100):
            if i % 2 == 0:
                out.append(f'"Value{i}"=dword:{i * 7919 & 0xFFFFFFFF:08x}')
            elif i % 4 == 1:
                out.append(f'"Value{i}"=' + reg_text(f"Некий текст {i}"))
            else:
                out.append(f'"Value{i}"=' + reg_text(f"C:\\Program Files\\App {i}"))
        out.append("")
    out.append("[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]")
    for name, value in [("BGColor", 0x02101010), ("FontColor", 0x02FFFF80)]:
        out.append(f'"{name}"=dword:{value:08x}')
    out.append('"Font"="Courier New"')
    for name, value in [("FontSize", 10), ("FontStyleBold", 0), ("FontStyleItalic", 0),
                        ("FontStyleBoldItalic", 0), ("ToolBar", 1), ("statusbar", 1),
                        ("Wordwrap", 1), ("ShowHints", 1), ("ShowTime", 0),
                        ("MultiPageScroll", 0), ("ScrollSpeed", 100), ("WindowState", 1)]:
        out.append(f'"{name}"=dword:{value:08x}')
    out.append("")
    out.append("[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]")
    out.append('"file"=' + reg_text("/home/reader/Книги/Война и мир.txt"))
    for name, value in [("page", 3), ("Position", 120), ("BGColor", 0xFFFFFF), ("FontColor", 0)]:
        out.append(f'"{name}"=dword:{value:08x}')
    out.append('"Font"="Courier New"')
    for name, value in [("Charset", 204), ("FontSize", 10), ("FontStyleBold", 0),
                        ("FontStyleItalic", 0), ("FontStyleBoldItalic", 0), ("ToolBar", 1),
                        ("statusbar", 1), ("version", 4), ("WordWrap", 1), ("ScrollSpeed", 100),
                        ("CHRS", 2), ("WindowState", 1)]:
        out.append(f'"{name}"=dword:{value:08x}')
    return ("\n".join(out) + "\n").encode("utf-8")


def run_once(probe, path, scratch, store):
    home = tempfile.mkdtemp(prefix="home-", dir=scratch)
    try:
        env = probe_environment(home)
        if store is not None:
            folder = os.path.join(env["XDG_CONFIG_HOME"], "folivex")
            os.makedirs(folder)
            with open(os.path.join(folder, "registry.reg"), "wb") as f:
                f.write(store)
        spawned = time.monotonic_ns()
        child = subprocess.Popen([probe] + ([path] if path else []), env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err = child.communicate(timeout=120)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if child.returncode != 0:
        sys.exit(f"probe failed on {path} ({child.returncode}):\n{out.decode()}{err.decode()}")
    fields = dict(item.split("=", 1) for item in out.decode().split())
    return (int(fields["first_page_ns"]) - spawned) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("probe")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--values", type=int, default=10000)
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="folivex-bench-")
    try:
        text = fixtures.make_all(os.path.join(scratch, "files"), ["text1k.txt"])[0][1]
        store = store_text(args.values)
        cases = [(file_name, path, store_name, store_bytes)
                 for file_name, path in [("(no file)", None), ("text1k.txt", text)]
                 for store_name, store_bytes in [("no store", None), ("store", store)]]
        times = {(c[0], c[2]): [] for c in cases}
        cpu = {(c[0], c[2]): [] for c in cases}
        for run in range(args.warmup + args.runs):
            for file_name, path, store_name, store_bytes in cases:
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                ms = run_once(args.probe, path, scratch, store_bytes)
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                if run < args.warmup:
                    continue
                times[(file_name, store_name)].append(ms)
                cpu[(file_name, store_name)].append(
                    (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000)
        print(f"{args.runs} runs per case after {args.warmup} warm-up run(s); "
              f"store of {len(store)} bytes with {args.values} other values")
        print(f"{'file':12} {'store':9} {'median ms':>10} {'min ms':>8} {'max ms':>8} "
              f"{'CPU med ms':>11}")
        for file_name, _, store_name, _ in cases:
            t = times[(file_name, store_name)]
            c = cpu[(file_name, store_name)]
            print(f"{file_name:12} {store_name:9} {statistics.median(t):10.1f} {min(t):8.1f} "
                  f"{max(t):8.1f} {statistics.median(c):11.1f}")
        for file_name in ["(no file)", "text1k.txt"]:
            wall = (statistics.median(times[(file_name, "store")]) /
                    statistics.median(times[(file_name, "no store")]))
            used = (statistics.median(cpu[(file_name, "store")]) /
                    statistics.median(cpu[(file_name, "no store")]))
            verdict = "met" if wall <= 1.05 else "missed"
            print(f"{file_name}: store against no store: time x{wall:.3f} "
                  f"(target <= 1.05: {verdict}), CPU x{used:.3f}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
