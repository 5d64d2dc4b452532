#!/usr/bin/env python3
"""Writes the 100 MiB DOS book and lets auto-scroll run through it on Xvfb.

    python3 bench/soak.py BENCH [--seconds 600] [--fixtures DIR]

BENCH is the built folivex_soak_bench. The program runs on an X server of its
own (tests/on_xvfb.sh), the xcb platform, with a home folder of its own, so
that no stored settings of the user change the run. The bench prints a line a
minute and its verdict; the exit status is its own.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fixtures  # noqa: E402
from startup import probe_environment  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench")
    parser.add_argument("--seconds", type=int, default=600)
    parser.add_argument("--fixtures", help="folder to keep the book in (default: a temp folder)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="folivex-soak-")
    try:
        files = dict(fixtures.make_all(args.fixtures or os.path.join(scratch, "files"),
                                       ["book100m.txt"]))
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        env = probe_environment(home)
        env["QT_QPA_PLATFORM"] = "xcb"
        done = subprocess.run(
            [os.path.join(HERE, "..", "tests", "on_xvfb.sh"), "--", args.bench,
             "--seconds", str(args.seconds), files["book100m.txt"]],
            env=env)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
