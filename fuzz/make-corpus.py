#!/usr/bin/env python3
"""Writes the seed files in corpus/<target>/: small inputs of our own, Russian
text in code pages 866 and 1251 among them. Run it again after changing it;
the seeds it writes are kept in the repository."""
import io
import pathlib
import struct
import zipfile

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


FB2_BODY = (
    '<section><title><p>Глава первая</p></title>'
    '<epigraph><p>Эпиграф</p><text-author>Автор</text-author></epigraph>'
    '<p>Он открыл <emphasis>книгу</emphasis> и <strong>прочёл</strong>&nbsp;&mdash; '
    '&laquo;Жили-были&raquo;<a l:href="#n1" type="note">1</a>.</p>'
    '<subtitle>* * *</subtitle><empty-line/><cite><p>Цитата</p></cite>'
    '<poem><stanza><v>Строка <sup>2</sup> <sub>3</sub></v></stanza></poem>'
    '<table><tr><th>А</th><td><code>Б</code></td></tr></table>'
    '<image l:href="#pic"/><section><title><p>Часть</p></title>'
    '<p><strikethrough>x</strikethrough><unknown>y</unknown></p></section></section>'
)


def fb2_book(encoding, body=FB2_BODY):
    return (
        '<?xml version="1.0" encoding="%s"?>\n'
        '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
        'xmlns:l="http://www.w3.org/1999/xlink"><description><title-info>'
        '<author><first-name>Лев</first-name><last-name>Толстой</last-name></author>'
        '<book-title>Книга</book-title><annotation><p>О книге</p></annotation>'
        '<coverpage><image l:href="#pic"/></coverpage></title-info></description>'
        '<body>%s</body><body name="notes"><section id="n1"><p>Сноска</p></section></body>'
        '<binary id="pic" content-type="image/png">iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAf'
        'FcSJAAAADUlEQVR42mP4z8DwHwAFAAIBodXyxAAAAABJRU5ErkJggg==</binary></FictionBook>'
        % (encoding, body)
    )


def fb2_books():
    books = {
        "book-utf8": fb2_book("UTF-8").encode("utf-8"),
        "book-1251": fb2_book("windows-1251").encode("cp1251"),
        "book-koi8": fb2_book("KOI8-R").encode("koi8-r"),
        "book-866": fb2_book("cp866").encode("cp866", errors="replace"),
        "book-utf16": b"\xff\xfe" + fb2_book("UTF-16").encode("utf-16-le"),
    }
    whole = books["book-utf8"]
    books["cut"] = whole[: len(whole) // 2]
    books["broken"] = whole.replace(b"</emphasis>", b"</strong>", 1)
    bomb = '<?xml version="1.0"?><!DOCTYPE FictionBook [<!ENTITY a0 "lol">'
    for i in range(1, 6):
        bomb += '<!ENTITY a%d "%s">' % (i, ("&a%d;" % (i - 1)) * 10)
    books["bomb"] = (bomb + "]>" + fb2_book("UTF-8", "<p>&a5;</p>").split("?>", 1)[1]).encode()
    books["body-in-description"] = whole.replace(b"</description>", b"<body><section><title><p>x</p></title></section></body></description>", 1)
    books["section-in-title"] = fb2_book("UTF-8", "<section><title><p>a</p>" + "<section><title><p>b</p></title></section>" * 8 + "</title></section>").encode()
    books["not-fictionbook"] = b'<?xml version="1.0"?><html><p>x</p></html>'
    return books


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

    # Settings store files: the program's own form, and what an export may hold.
    header = b"Windows Registry Editor Version 5.00\n"
    options = "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n"
    for name, data in [
        ("options", header + b"\n" + options.encode() +
         b'"Font"="Courier New"\n"FontSize"=dword:0000000d\n"BGColor"=dword:00ffffff\n'
         b'"ScrollSpeed"=dword:00000064\n'),
        ("bookmark-cyrillic", header + b"\n" +
         "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]\n"
         "\"file\"=\"/книги/Повесть.txt\"\n\"Шрифт\"=\"Тимес\"\n".encode()),
        ("escapes-and-hex1", header + b"\n[HKEY_LOCAL_MACHINE\\k]\n"
         b'"q"="C:\\\\books\\\"1\\""\n"f"=hex(1):2f,00,9a,dc,0a,00,00,00\n'),
        ("associations", header + b"\n[HKEY_CLASSES_ROOT\\.zkl]\n@=\"folx_zkl\"\n\n"
         b"[HKEY_CLASSES_ROOT\\folx_zkl\\shell\\open\\command]\n"
         b'@="\\"/usr/bin/folivex\\" \\"%1\\""\n'),
        ("export-extras", b"\xef\xbb\xbf" + header.replace(b"\n", b"\r\n") +
         b"; comment\r\n[hkey_local_machine\\K]\r\n\"V\" = dword:1\r\n"
         b'"b"=hex:00,01,\\\r\n  02,03\r\n"e"=hex(2):41,00,00,00\r\n"d"=hex(4):01,00,00,00\r\n'),
        ("twice", header + b"[HKEY_LOCAL_MACHINE\\a]\n\"v\"=\"1\"\n[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"2\"\n"),
        ("damaged", header + b"[HKEY_LOCAL_MACHINE\\a]\n\"v\"=\"cut\n"),
    ]:
        write("registry", name, data)

    # Bookmark files: a 16-bit length, the file, then writes as section,
    # key and value, each ended by a NUL.
    bookmark = cp1251("[bookmark045]\r\nfile=D:\\books\\Повесть.txt\r\npage=3\r\n"
                      "Position=120\r\nFont=Courier New\r\n")
    for name, data, writes in [
        ("bookmark-rewritten", bookmark,
         [("bookmark045", "page", "4"), ("bookmark045", "Font", " Lucida ")]),
        ("other-lines-kept", b"; a note\r\n[other]\r\nkey=1\r\n\r\n" + bookmark + b"junk line\r\n",
         [("BOOKMARK045", "File", "/книги/повесть.txt".encode()), ("new", "k", "v")]),
        ("utf8-with-bom", b"\xef\xbb\xbf" + "[bookmark045]\nfile=/tmp/€.txt\n".encode(),
         [("bookmark045", "file", b"/tmp/\xca\xed\xe8\xe3\xe0.txt")]),
        ("lf-only-quoted", b'[s]\nk="  spaced  "\n\n[t]\nk=2\n', [("t", "k", '"quoted"')]),
        ("empty-file", b"", [("bookmark045", "page", "1")]),
        ("blank-line", b"\n", [("bookmark045", "page", "1")]),
    ]:
        tail = b"".join((part if isinstance(part, bytes) else part.encode()) + b"\0"
                        for write_ in writes for part in write_)
        write("inifile", name, struct.pack("<H", len(data)) + data + tail)

    # Store edits: each an operation (0 create, 1 write text, 2 write
    # integer, 3 delete, 4 ask for a key, 5 ask for a value), a path (root
    # and depth in one byte, then a byte for each name), and for the writes
    # and the value asked for a name's byte, then a text's length and bytes
    # or an integer's byte. See fuzz_registryedit.cpp.
    def path(root, *names):
        return bytes([root + 3 * len(names), *names])
    options = path(0, 0, 2, 4)  # HKEY_LOCAL_MACHINE\Software\Zovrel\Ключ
    for name, ops in [
        ("create-write-delete", [bytes([0]) + options,
                                 bytes([1]) + options + bytes([1, 4]) + b"Mono",
                                 bytes([2]) + options + bytes([2, 12]),
                                 bytes([5]) + path(1, 1, 3, 5) + bytes([3]),
                                 bytes([3]) + path(0, 0, 2),
                                 bytes([4]) + options]),
        ("names-in-other-cases", [bytes([1]) + path(0, 6) + bytes([6, 3]) + b"abc",
                                  bytes([1]) + path(1, 7) + bytes([7, 2]) + b"de",
                                  bytes([0]) + path(0, 7, 6),
                                  bytes([3]) + path(1, 6, 7),
                                  bytes([5]) + path(0, 7) + bytes([6])]),
        ("escaped-bytes-and-classes-root", [bytes([1]) + path(2, 0) + bytes([0, 3]) + b"\x9a/\n",
                                            bytes([0]) + path(2, 1, 3),
                                            bytes([3]) + path(2, 0, 3)]),
    ]:
        write("registryedit", name, b"".join(ops))

    # A file manager's drags, and values of the places' list.
    for name, data in [
        ("one-file", b"file:///home/reader/war.txt\r\n"),
        ("cp1251-name-and-comment", b"# dropped\r\nfile:///books/%CA%ED%E8%E3%E0.txt\r\n"),
        ("hosts-and-schemes", b"file://localhost/a\r\nfile://other/b\r\nhttp://x/c\r\nfile:/d\n"),
        ("book-place", "book|5|212|180|/книги/war|and|peace.txt".encode()),
        ("notepad-place", b"notepad|1|40|0|/n\xca.txt"),
    ]:
        write("dropuris", name, data)

    for name, data in archives().items():
        write("zipdirectory", name, data)

    # FB2 books: each element, the encodings, entities, a cut and a broken
    # file, an entity bomb, an image and a notes body.
    for name, data in fb2_books().items():
        write("fb2", name, data)


def archive(members, method=zipfile.ZIP_DEFLATED, zip64=False):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, data in members:
            # A fixed time, so that the seeds are written to the same bytes.
            info = zipfile.ZipInfo(name, (1995, 1, 1, 0, 0, 0))
            info.compress_type = method
            if zip64:
                with z.open(info, "w", force_zip64=True) as member:
                    member.write(data)
            else:
                z.writestr(info, data)
    return buffer.getvalue()


def archives():
    story = cp866(STORY)
    # A DOS archiver's name: cp866 bytes without the UTF-8 flag. Python flags
    # every name that is not ASCII, so an ASCII name of the same length is
    # written and its bytes replaced.
    dos_name = cp866("ГЛАВА1.TXT")
    dos = archive([("X" * len(dos_name), story)]).replace(b"X" * len(dos_name), dos_name)
    return {
        "stored-two-books": archive([("one.txt", story), ("книга.txt", cp1251(STORY))],
                                    zipfile.ZIP_STORED),
        "deflated-folder-and-book": archive([("books/", b""), ("books/war.fb2", b"<?xml?>"),
                                             ("books/peace.txt", story)]),
        "dos-name-without-flag": dos,
        "zip64-stored": archive([("big.txt", story)], zipfile.ZIP_STORED, zip64=True),
        "climbing-name": archive([("../../etc/evil.txt", story)]),
    }


if __name__ == "__main__":
    main()
