#!/usr/bin/env python3
"""Writes the two books and runs the page-turn benchmark on them.

    python3 bench/pageturn.py BENCH [--turns 500] [--fixtures DIR]

BENCH is the built folivex_pageturn_bench. The 100 MiB book is text
throughout; the 8 GiB book is sparse with text at the pages the benchmark
turns (see fixtures.py), and so is the same book in UTF-8, whose pages end
inside letters. The turn's time must depend neither on the book's size nor
on its encoding.
The 1 MiB book without line breaks comes last: each of its pages is one long
wrapped paragraph, the slowest kind of page to lay out.
The rows "nav" that follow time, at the end of each book, Right and Left,
Page Down at the bottom of a page and Page Up at the top of the next, and
Go to "100%" and back to the page before, each as the user makes it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from startup import probe_environment  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench")
    parser.add_argument("--turns", type=int, default=500)
    parser.add_argument("--fixtures", help="folder to keep the fixtures in (default: a temp folder)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="folivex-bench-")
    try:
        files = dict(fixtures.make_all(args.fixtures or os.path.join(scratch, "files"),
                                       ["book100m.txt", "book8g.txt", "book8g-utf8.txt",
                                        "unbroken1m.txt"]))
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        done = subprocess.run(
            [args.bench, "--turns", str(args.turns), files["book100m.txt"], files["book8g.txt"],
             files["book8g-utf8.txt"], files["unbroken1m.txt"]],
            env=probe_environment(home))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
