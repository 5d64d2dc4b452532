#!/usr/bin/env python3
"""Writes the 8 GiB book and runs the bookmark benchmark at its end.

    python3 bench/bookmark.py BENCH [--samples 200] [--fixtures DIR]

BENCH is the built folivex_bookmark_bench. The book is the sparse one of
fixtures.py, with text on its last pages. The store and the bookmark file go
to a fresh home, as does everything the program might write.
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
    parser.add_argument("--samples", type=int, default=200)
    parser.add_argument("--fixtures", help="folder to keep the fixtures in (default: a temp folder)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="folivex-bench-")
    try:
        files = dict(fixtures.make_all(args.fixtures or os.path.join(scratch, "files"),
                                       ["book8g.txt"]))
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        done = subprocess.run(
            [args.bench, "--samples", str(args.samples), "--dir", home, files["book8g.txt"]],
            env=probe_environment(home))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
