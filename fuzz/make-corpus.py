#!/usr/bin/env python3
"""Writes the seed files in corpus/<target>/: small inputs of our own, Russian
text in code pages 866 and 1251 among them. Run it again after changing it;
the seeds it writes are kept in the repository."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
corpus = here / "corpus"

# A few lines of a Russian book, and the box drawing of an old DOS .nfo.
STORY = (
    "Глава первая\r\n"
    "\r\n"
    "Он открыл книгу и прочёл: «Жили-были старик со старухой у самого синего моря».\r\n"
    "Ёлка, щука, объём, съезд — всё на месте.\r\n"
)
NFO = "╔══════════╗\r\n║ Фолиант  ║\r\n╚══════════╝\r\n░▒▓█ №5 ∙ √2\r\n"
# The book the real-program test opens: "оное" in code page 866.
EXECUTABLE_TEST_BOOK = b"\xae\xad\xa5\xae book text\r\n"


def cp866(text):
    # Code page 866 has no typographic quotes or dashes; DOS texts used ASCII.
    return text.translate(str.maketrans("«»—", '""-')).encode("cp866")


def cp1251(text):
    return text.replace("∙", "·").encode("cp1251", errors="replace")


def lf_only(data):
    return data.replace(b"\r\n", b"\n")


def texts():
    return {
        "story-866-crlf": cp866(STORY),
        "story-1251-crlf": cp1251(STORY),
        "story-1251-lf": lf_only(cp1251(STORY)),
        "nfo-866": cp866(NFO),
        "executable-test-book": EXECUTABLE_TEST_BOOK,
        "ascii": b"plain ASCII text\r\nsecond line\n",
    }


def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    for name, data in texts().items():
        write("encoding", name, data)
        write("linebreaks", name, data)
        write("codepages", name, data)
    write("encoding", "tie", b"\xa5\xae\xe5\xee\r\n")
    write("linebreaks", "mixed-breaks", b"a\r\nb\nc\rd\n\re\r\r\nf\r")
    write("linebreaks", "nul-inside", cp866("до нуля") + b"\0" + cp866("после\r\n"))
    write("codepages", "every-byte", bytes(range(256)))
    write("codepages", "story-utf16", (STORY + NFO + "€ ‰ ™").encode("utf-16-le"))

    # Paging: a 64-bit size, then a 32-bit page, little-endian.
    for name, size, page in [
        ("empty-file", 0, 1),
        ("short-file", 100, 1),
        ("one-page-empty-last", 16384, 2),
        ("beyond-the-end", 16384, 3),
        ("8gib-last-page", 8 << 30, 524289),
        ("largest-count", 0x7FFFFFFE * 16384 + 16383, 0x7FFFFFFF),
        ("count-overflows", 0x7FFFFFFF * 16384, 1),
        ("largest-size", 2**63 - 1, 2**31 - 1),
        ("negative-size", -1, 1),
        ("page-zero", 40000, 0),
        ("negative-page", 40000, -3),
    ]:
        write("paging", name, struct.pack("<qi", size, page))

    # Names as bytes: UTF-8, cp866 and cp1251 names, broken UTF-8.
    for name, data in [
        ("ascii", b"/tmp/book.txt"),
        ("utf8-cyrillic", "/tmp/Книга.nfo".encode()),
        ("utf8-outside-bmp", "\U0001F600.txt".encode()),
        ("cp1251-name", cp1251("/книги/Повесть.txt")),
        ("cp866-name", cp866("/книги/Повесть.oem")),
        ("utf8-folder-cp1251-file", "/Папка/".encode() + cp1251("Файл.diz")),
        ("truncated", b"a\xd0"),
        ("overlong-slash", b"\xc0\xaf"),
        ("encoded-surrogate", b"\xed\xb2\x80"),
        ("past-10ffff", b"\xf4\x90\x80\x80"),
        ("utf16-name", "/tmp/Книга.txt".encode("utf-16-le")),
    ]:
        write("nativepath", name, data)

    # Find: the last hit's line and column (signed bytes), the length of the
    # text to find (one byte), then it and the text.
    for name, last_line, last_column, searched, text in [
        ("first-search", 0, 0, cp1251("мор"), cp1251(STORY)),
        ("after-a-hit", 2, 10, cp1251("мор"), cp1251(STORY)),
        ("dos-text", 0, 0, cp866("щука"), cp866(STORY)),
        ("mixed-breaks", 1, 1, b"b", b"a\rb\nb\r\nbb"),
        ("empty-text-to-find", 0, 0, b"", b"text"),
    ]:
        data = struct.pack("<bbB", last_line, last_column, len(searched)) + searched + text
        write("findscan", name, data)

    # Readout: interval (unsigned 32-bit), then ScrollMin, ScrollMax,
    # ScrollPos, LinesPerScreen, LineHeight, ScrollPixel, EndPause,
    # StartPause, CurrentPage, PageCount and a free number of seconds
    # (signed 32-bit each).
    for name, values in [
        ("top-of-first-page", (100, 0, 400, 0, 22, 16, 0, 352, 0, 1, 10, 707)),
        ("inside-third-page", (100, 0, 400, 150, 22, 16, 5, 352, 0, 3, 10, 442)),
        ("end-of-page-wait", (200, 0, 21, 0, 22, 16, 0, 100, 0, 1, 1, 25 * 3600)),
        ("start-of-page-wait", (50, 0, 400, 0, 22, 16, 0, 352, 176, 2, 10, 59)),
        ("short-page", (100, 0, 5, 0, 22, 16, 0, 0, 0, 1, 1, 3599)),
        ("huge-book", (200, 0, 2**31 - 1, 0, 22, 16, 0, 352, 0, 1, 2**31 - 1, 3600)),
        ("extremes", (2**32 - 1, -(2**31), 2**31 - 1, 2**31 - 1, 2**31 - 1, -(2**31), 2**31 - 1,
                      2**31 - 1, 2**31 - 1, -(2**31), 2**31 - 1, -(2**31))),
    ]:
        write("readout", name, struct.pack("<I11i", *values))


if __name__ == "__main__":
    main()
