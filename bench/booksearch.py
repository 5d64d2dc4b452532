#!/usr/bin/env python3
"""Find through a whole book beside grep, on the same files in the same run.

    python3 bench/booksearch.py BENCH [--rounds 5] [--fixtures DIR] [--cases-only]

BENCH is the built folivex_booksearch_bench. Two books in code page 1251, a
word on their last page and nowhere else:

    find1g-cp1251.txt  1 GiB   Russian text throughout
    find8g-cp1251.txt  8 GiB   sparse: NUL bytes but for its first page, from
                               which the encoding is told, and its last

Each file is read once beforehand, so that both searches find it in the page
cache. Then each round runs `LC_ALL=C grep -c -F WORD FILE` (the word in the
file's bytes; its time is the process's, from spawn to exit) and one Find
Next of the program from page 1 (from the press to the hit shown selected on
its page, a page turn included), in turn, the order changing every round.
The table gives the medians in milliseconds, the throughputs (the file's
size over the median), the page turn the find includes and the core's
search alone, and our throughput as a share of grep's.

A second table sets the search without regard to case beside the search
with it, on a 256 MiB book in each encoding the reader reads (the same
Russian text, the word on its last page; UTF-16 with its byte-order mark):
Find Next of "Жмурикин" with match case on, and of "жмурИКИН" with it off,
in turn, the order changing every round. Its last column is the throughput
without regard to case as a share of the one with it (the time with it over
the time without). `--cases-only` runs only that table.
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
from startup import probe_environment  # noqa: E402

WORD = "Жмурикин"
PAGE = fixtures.PAGE_SIZE


def write_text_book(path, size):
    block = fixtures.text_block(fixtures.MIB, "cp1251")
    with open(path, "wb") as f:
        written = 0
        while written < size:
            chunk = block[: min(len(block), size - written)]
            f.write(chunk)
            written += len(chunk)
        # The last page with bytes holds the word, once.
        f.seek(size - PAGE + 100)
        f.write(f" {WORD} ".encode("cp1251"))


def write_sparse_book(path, size):
    with open(path, "wb") as f:
        f.truncate(size)
        f.write(fixtures.text_block(PAGE, "cp1251"))
        f.seek(size - PAGE)
        page = bytearray(fixtures.text_block(PAGE, "cp1251"))
        word = f" {WORD} ".encode("cp1251")
        page[100:100 + len(word)] = word
        f.write(page)


BOOKS = [
    ("find1g-cp1251.txt", fixtures.GIB, write_text_book),
    ("find8g-cp1251.txt", 8 * fixtures.GIB, write_sparse_book),
]


CASE_WORD = "жмурИКИН"
CASE_BOOK_SIZE = 256 * fixtures.MIB
CASE_ENCODINGS = [
    ("cp1251", "cp1251"), ("cp866", "cp866"), ("koi8-r", "koi8_r"), ("utf-8", "utf-8"),
    ("utf-16le", "utf-16-le"), ("utf-16be", "utf-16-be"),
]


def write_encoded_book(path, size, codec):
    mark = {"utf-16-le": b"\xff\xfe", "utf-16-be": b"\xfe\xff"}.get(codec, b"")
    block = fixtures.text_block(fixtures.MIB, "cp1251").decode("cp1251").encode(codec)
    with open(path, "wb") as f:
        f.write(mark)
        written = len(mark)
        while written < size:
            chunk = block[: min(len(block), size - written)]
            f.write(chunk)
            written += len(chunk)
        # The word once, on the last page, at an even offset for UTF-16.
        f.seek(size - PAGE + 100)
        f.write(f" {WORD} ".encode(codec))


def make_case_books(folder):
    os.makedirs(folder, exist_ok=True)
    made = []
    for name, codec in CASE_ENCODINGS:
        path = os.path.join(folder, f"find256m-{name}.txt")
        if not (os.path.exists(path) and os.path.getsize(path) == CASE_BOOK_SIZE):
            write_encoded_book(path, CASE_BOOK_SIZE, codec)
        made.append(path)
    return made


def make_books(folder):
    os.makedirs(folder, exist_ok=True)
    made = []
    for name, size, writer in BOOKS:
        path = os.path.join(folder, name)
        if not (os.path.exists(path) and os.path.getsize(path) == size):
            writer(path, size)
        made.append(path)
    return made


def warm(path):
    with open(path, "rb") as f:
        while f.read(8 * fixtures.MIB):
            pass


def grep_once(path):
    start = time.perf_counter()
    done = subprocess.run(["grep", "-c", "-F", WORD.encode("cp1251"), path],
                          env=dict(os.environ, LC_ALL="C"), capture_output=True)
    taken = (time.perf_counter() - start) * 1000
    if done.stdout.strip() != b"1":
        sys.exit(f"grep found {done.stdout.strip()!r} lines in {path}, not 1")
    return taken


def ours_once(bench, path, home, word=WORD, ignore_case=False):
    flags = ["--ignore-case"] if ignore_case else []
    done = subprocess.run([bench, "--runs", "1", *flags, word, path], env=probe_environment(home),
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{bench} failed:\n{done.stdout}{done.stderr}")
    row = done.stdout.splitlines()[-1].split("|")
    return float(row[1].split()[0]), float(row[2].split()[0]), float(row[3].split()[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--fixtures", help="folder to keep the books in (default: a temp folder)")
    parser.add_argument("--cases-only", action="store_true",
                        help="only the table of the search without regard to case")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="folivex-bench-")
    try:
        folder = args.fixtures or os.path.join(scratch, "files")
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        if not args.cases_only:
            search_beside_grep(args, make_books(folder), home)
        cases_beside_each_other(args, make_case_books(folder), home)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def cases_beside_each_other(args, books, home):
    print(f"\n{args.rounds} rounds, match case on and off in turn; medians in ms")
    print(f"{'book':<22} {'case ms':>8} {'case GB/s':>9} {'nocase ms':>9} {'nocase GB/s':>11} "
          f"{'core':>7} {'nocore':>7} {'nocase/case':>11}")
    for path in books:
        warm(path)
        size = os.path.getsize(path)
        times = {True: [], False: []}
        cores = {True: [], False: []}
        for round_ in range(args.rounds + 1):  # the first round warms up
            for ignore in ([False, True] if round_ % 2 == 0 else [True, False]):
                window, _, alone = ours_once(args.bench, path, home,
                                             CASE_WORD if ignore else WORD, ignore)
                if round_:
                    times[ignore].append(window)
                    cores[ignore].append(alone)
        case, nocase = statistics.median(times[False]), statistics.median(times[True])
        print(f"{os.path.basename(path):<22} {case:8.2f} {size / case / 1e6:9.2f} {nocase:9.2f} "
              f"{size / nocase / 1e6:11.2f} {statistics.median(cores[False]):7.2f} "
              f"{statistics.median(cores[True]):7.2f} {case / nocase:11.2f}")
        sys.stdout.flush()


def search_beside_grep(args, books, home):
    print(f"{args.rounds} rounds, grep and Find Next in turn; medians in ms")
    print(f"{'book':<20} {'bytes':>11} {'grep ms':>8} {'grep GB/s':>9} "
          f"{'find ms':>8} {'find GB/s':>9} {'turn ms':>8} {'core ms':>8} {'find/grep':>9}")
    for path in books:
        warm(path)
        size = os.path.getsize(path)
        grep, ours, turns, core = [], [], [], []
        for round_ in range(args.rounds + 1):  # the first round warms up
            order = ["grep", "ours"] if round_ % 2 == 0 else ["ours", "grep"]
            for side in order:
                if side == "grep":
                    taken = grep_once(path)
                    if round_:
                        grep.append(taken)
                else:
                    window, turn, alone = ours_once(args.bench, path, home)
                    if round_:
                        ours.append(window)
                        turns.append(turn)
                        core.append(alone)
        g, o = statistics.median(grep), statistics.median(ours)
        t, c = statistics.median(turns), statistics.median(core)
        print(f"{os.path.basename(path):<20} {size:>11} {g:8.2f} {size / g / 1e6:9.2f} "
              f"{o:8.2f} {size / o / 1e6:9.2f} {t:8.2f} {c:8.2f} {g / o:9.2f}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
