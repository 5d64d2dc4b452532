#!/usr/bin/env python3
"""Books inside zip archives beside the same books unzipped, in one run:

    python3 bench/zipbooks.py BUILD [--runs 11] [--fixtures DIR]

BUILD is the build folder (its bench/ holds the probes). It writes a 100 MiB
book in code page 1251, the same book deflated in a .txt.zip, a 2 GiB book
(text at its start, middle and end) and the same book stored in a zip64
archive, then prints:

- launch to the first page on the screen (folivex_startup_probe), each
  archive beside its unzipped file, the runs going round the four in turn;
- page turns (folivex_pageturn_bench) in the 100 MiB book and in its archive
  once inflated;
- the inflating of the 100 MiB member (folivex_zip_bench) beside
  `unzip -p a.zip > /dev/null`, and the peak memory of both.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from startup import probe_environment, run_once  # noqa: E402

MIB = 1024 * 1024
GIB = 1024 * MIB


def write_1251_book(path, size):
    block = fixtures.text_block(MIB, "cp1251")
    with open(path, "wb") as f:
        for offset in range(0, size, MIB):
            f.write(block[: min(MIB, size - offset)])


def make(folder):
    os.makedirs(folder, exist_ok=True)
    book = os.path.join(folder, "book100m-1251.txt")
    if not os.path.exists(book) or os.path.getsize(book) != 100 * MIB:
        write_1251_book(book, 100 * MIB)
    deflated = os.path.join(folder, "book100m-1251.txt.zip")
    if not os.path.exists(deflated):
        with zipfile.ZipFile(deflated, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
            z.write(book, "book100m-1251.txt")
    big = os.path.join(folder, "book2g.txt")
    if not os.path.exists(big) or os.path.getsize(big) != 2 * GIB:
        fixtures.write_sparse_book(big, 2 * GIB, encoding="cp1251")
    stored = os.path.join(folder, "book2g.zip")
    if not os.path.exists(stored):
        with zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED, allowZip64=True) as z:
            info = zipfile.ZipInfo("book2g.txt", (2000, 1, 1, 0, 0, 0))
            with open(big, "rb") as source, z.open(info, "w", force_zip64=True) as member:
                shutil.copyfileobj(source, member, 16 * MIB)
    return book, deflated, big, stored


def timed_unzip(archive, runs):
    times = []
    rss = 0
    for _ in range(runs):
        started = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "unzip", "-p", archive],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        times.append((time.monotonic() - started) * 1000)
        rss = int(done.stderr.strip().splitlines()[-1])
    return statistics.median(times), rss


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--fixtures", help="folder to keep the fixtures in (default: a temp folder)")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")
    scratch = tempfile.mkdtemp(prefix="folivex-zipbench-")
    try:
        book, deflated, big, stored = make(args.fixtures or os.path.join(scratch, "files"))
        files = [("100 MiB .txt", book), ("100 MiB .txt.zip", deflated),
                 ("2 GiB .txt", big), ("2 GiB stored zip64", stored)]
        probe = os.path.join(bench, "folivex_startup_probe")
        for _, path in files:
            run_once(probe, path, scratch)
        results = {name: [] for name, _ in files}
        for _ in range(args.runs):
            for name, path in files:
                results[name].append(run_once(probe, path, scratch))
        print(f"launch to first page, {args.runs} runs each")
        print(f"{'file':<20} {'pages':>7} {'median ms':>10} {'min ms':>8} {'RSS MiB':>8}")
        medians = {}
        for name, _ in files:
            ms = [r["ms"] for r in results[name]]
            medians[name] = statistics.median(ms)
            rss = statistics.median(r["rss_mib"] for r in results[name])
            print(f"{name:<20} {results[name][-1]['pages']:>7} {medians[name]:>10.1f} "
                  f"{min(ms):>8.1f} {rss:>8.1f}")
        print(f"deflated 100 MiB against the .txt: x{medians['100 MiB .txt.zip'] / medians['100 MiB .txt']:.3f}"
              " (target <= 1.3)")
        print(f"stored 2 GiB against the .txt: x{medians['2 GiB stored zip64'] / medians['2 GiB .txt']:.3f}"
              " (target <= 1.1)")

        print("\npage turns")
        env = probe_environment(tempfile.mkdtemp(prefix="home-", dir=scratch))
        for path in (book, deflated):
            done = subprocess.run([os.path.join(bench, "folivex_pageturn_bench"), "--turns", "300",
                                   path], env=env, capture_output=True, text=True, timeout=600)
            print(done.stdout.strip() or done.stderr.strip())

        print("\ninflating the 100 MiB member")
        done = subprocess.run([os.path.join(bench, "folivex_zip_bench"), "--runs", "5", deflated],
                              capture_output=True, text=True, check=True)
        fields = done.stdout.split()
        ours_ms, ours_rss = float(fields[4]), int(fields[6])
        unzip_ms, unzip_rss = timed_unzip(deflated, 5)
        print(f"folivex   median {ours_ms:8.1f} ms  peak RSS {ours_rss / 1024:6.1f} MiB")
        print(f"unzip -p  median {unzip_ms:8.1f} ms  peak RSS {unzip_rss / 1024:6.1f} MiB")
        print(f"speed against unzip -p: x{unzip_ms / ours_ms:.3f} (target >= 0.8)")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
