#!/usr/bin/env python3
"""Writes the books and texts the benchmarks open.

    python3 bench/fixtures.py DIR     writes them into DIR and prints their paths

All are Russian text in code page 866 with CR LF line ends, the kind of file
the reader is made for, but one in UTF-8:

    text1k.txt    1024 bytes      opens in the notepad
    text60k.txt   60000 bytes     opens in the notepad (the largest it holds is 65535)
    book100m.txt  100 MiB         a book, text throughout
    book8g.txt    8 GiB           a sparse book: text at its start, around its
                                  middle and at its end, holes of NUL bytes between
    book8g-utf8.txt 8 GiB         the same sparse book in UTF-8, two bytes a
                                  Cyrillic letter: the page edges cut letters
    unbroken1m.txt  1 MiB         a book without a single line break, so that
                                  every page is one wrapped paragraph: the
                                  costliest page for the text view to lay out

The 8 GiB book takes only a few hundred KiB of disk. Its text sits where the
page-turn benchmark reads (first pages, middle pages, last pages), so that a
timed turn shows a full page rather than an empty one cut at a NUL.
"""

import os
import sys

PAGE_SIZE = 16384
KIB = 1024
MIB = 1024 * KIB
GIB = 1024 * MIB

_LINES = [
    "Глава {n}. В которой герой выходит из дому ранним утром.",
    "Над рекой стоял туман, и колокольня едва виднелась за деревьями.",
    "Он шёл не спеша, считая шаги и вспоминая вчерашний разговор.",
    "- Всё это пустое, - сказал он себе и повернул к мосту.",
    "",
]


def text_block(size, encoding="cp866"):
    """`size` bytes of text in `encoding` with CR LF line ends; in UTF-8 the
    last character is not cut (spaces fill up)."""
    out = bytearray()
    n = 1
    while len(out) < size:
        for line in _LINES:
            out += line.format(n=n).encode(encoding) + b"\r\n"
        n += 1
    block = bytes(out[:size])
    if encoding == "utf-8":
        block = block.decode("utf-8", "ignore").encode("utf-8")
    return block.ljust(size, b" ")


def write_text(path, size):
    with open(path, "wb") as f:
        f.write(text_block(size))


def write_book(path, size):
    block = text_block(MIB)
    with open(path, "wb") as f:
        written = 0
        while written < size:
            chunk = block[: min(MIB, size - written)]
            f.write(chunk)
            written += len(chunk)


def write_unbroken_book(path, size):
    with open(path, "wb") as f:
        f.write(text_block(size).replace(b"\r\n", b" "))


def write_sparse_book(path, size, text_span=256 * KIB, encoding="cp866"):
    block = text_block(text_span, encoding)
    middle = (size // 2 // PAGE_SIZE) * PAGE_SIZE - text_span // 2
    with open(path, "wb") as f:
        f.truncate(size)
        for offset in (0, middle, size - text_span):
            f.seek(offset)
            f.write(block)


FIXTURES = [
    ("text1k.txt", 1024, write_text),
    ("text60k.txt", 60000, write_text),
    ("book100m.txt", 100 * MIB, write_book),
    ("book8g.txt", 8 * GIB, write_sparse_book),
    ("book8g-utf8.txt", 8 * GIB,
     lambda path, size: write_sparse_book(path, size, encoding="utf-8")),
    ("unbroken1m.txt", MIB, write_unbroken_book),
]


def make_all(folder, names=None):
    """Writes the fixtures named (all by default) into `folder`, skipping those
    already of the right size, and returns [(name, path)]."""
    os.makedirs(folder, exist_ok=True)
    made = []
    for name, size, writer in FIXTURES:
        if names is not None and name not in names:
            continue
        path = os.path.join(folder, name)
        if not (os.path.exists(path) and os.path.getsize(path) == size):
            writer(path, size)
        made.append((name, path))
    return made


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for _, path in make_all(sys.argv[1]):
        print(path)
