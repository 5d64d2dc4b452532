#!/usr/bin/env bash
# `folivex --detect` as a user runs it, without a display: one line
# "FILE: NAME" per file on standard output, FILE as given (its bytes); an
# unreadable file (missing, a folder, a named pipe, a device) gives
# "FILE: error: REASON" on standard error and exit status 1 at the end while
# the other files are still answered, and a named pipe is refused instead of
# waited on; --detect without a file is a usage error (2); "--" lets a file
# named like an option through; answers to a full disk fail.
#
#   tst_detect.sh <folivex>
set -uo pipefail
folivex=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/support/checks.sh"
cd "$work" || exit 1
export LC_ALL=C

same() {
    [[ $1 == "$2" ]] && return 0
    printf 'got:\n%s\nexpected:\n%s\n' "$1" "$2" >&2
    return 1
}

# Runs the program without a display, never for long: a detection that
# waited on a named pipe would fail here instead of hanging the test.
detect() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$folivex" "$@" >"$work/out" 2>"$work/err"
}

# The same short Russian line in each encoding.
printf '\xef\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\r\n' >cp1251.txt
printf '\xaf\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0\r\n' >cp866.txt
printf 'Съешь же ещё этих мягких французских булок, да выпей чаю.\n' >utf8.txt
printf '\xf3\xd8\xc5\xd3\xd8 \xd6\xc5 \xc5\xdd\xa3 \xdc\xd4\xc9\xc8 \xcd\xd1\xc7\xcb\xc9\xc8 \xc6\xd2\xc1\xce\xc3\xd5\xda\xd3\xcb\xc9\xc8 \xc2\xd5\xcc\xcf\xcb\n' >koi8.txt
printf '\xff\xfe\x1f\x04\r\x00\n\x00' >utf16le.txt
printf '\xfe\xff\x04\x1f\x00\r\x00\n' >utf16be.txt
# A Ukrainian line in its own code pages.
printf '\xb7\xd6\xc1\xcb \xa6 \xc2\xa6\xcc\xcb\xc1 \xd6\xc9\xd7\xd5\xd4\xd8 \xd5 \xcc\xa6\xd3\xa6, \xc4\xc5 \xa4 \xc2\xc1\xc7\xc1\xd4\xcf \xd1\xc7\xa6\xc4.\n' >koi8u.txt
printf '\xf8\xa6\xa0\xaa \xf7 \xa1\xf7\xab\xaa\xa0 \xa6\xa8\xa2\xe3\xe2\xec \xe3 \xab\xf7\xe1\xf7, \xa4\xa5 \xf5 \xa1\xa0\xa3\xa0\xe2\xae \xef\xa3\xf7\xa4.\r\n' >cp1125.txt
printf '\xa7\xd6\xd0\xda \xf6 \xd1\xf6\xdb\xda\xd0 \xd6\xd8\xd2\xe3\xe2\xec \xe3 \xdb\xf6\xe1\xf6, \xd4\xd5 \xf4 \xd1\xd0\xd3\xd0\xe2\xde \xef\xd3\xf6\xd4.\n' >iso88595.txt
printf '\xba\xe6\xe0\xea \xb4 \xe1\xb4\xeb\xea\xe0 \xe6\xe8\xe2\xf3\xf2\xfc \xf3 \xeb\xb4\xf1\xb4, \xe4\xe5 \xb9 \xe1\xe0\xe3\xe0\xf2\xee \xdf\xe3\xb4\xe4.\n' >mac.txt
# Short lines: Ukrainian in Mac Cyrillic that reads in 1251 as the same
# letters but "»" for "ї", and Belarusian in the code pages that hold "ў".
printf '\xf2\xe8\xef \xf4\xe0\xe9\xeb\xee\xe2\xee\xbb \xf1\xe8\xf1\xf2\xe5\xec\xe8\n' >mac-short.txt
printf '\xed\xe5 \xd9\xe4\xe0\xeb\xee\xf1\xdf \xe0\xe4\xea\xf0\xfb\xf6\xfc \xf4\xe0\xe9\xeb\n' >be-mac.txt
printf '\xcd\xe5 \xa2\xe4\xe0\xeb\xee\xf1\xff \xef\xf0\xe0\xf7\xfb\xf2\xe0\xf6\xfc \xf4\xe0\xe9\xeb\r\n' >be-1251.txt
printf '\xbd\xd5 \xfe\xd4\xd0\xdb\xde\xe1\xef \xdf\xe0\xd0\xe7\xeb\xe2\xd0\xe6\xec \xe4\xd0\xd9\xdb\n' >be-iso.txt
printf 'plain text\r\n' >ascii.txt
mkdir folder
mkfifo pipe.txt

check_each_encoding() {
    detect --detect cp866.txt cp1251.txt koi8.txt utf8.txt utf16le.txt utf16be.txt ascii.txt &&
        same "$(cat out)" "cp866.txt: cp866
cp1251.txt: cp1251
koi8.txt: koi8-r
utf8.txt: utf-8
utf16le.txt: utf-16le
utf16be.txt: utf-16be
ascii.txt: ascii" && same "$(cat err)" ""
}

check_ukrainian_encodings() {
    detect --detect koi8u.txt cp1125.txt iso88595.txt mac.txt &&
        same "$(cat out)" "koi8u.txt: koi8-u
cp1125.txt: cp1125
iso88595.txt: iso-8859-5
mac.txt: mac-cyrillic" && same "$(cat err)" ""
}

check_short_mac_and_belarusian() {
    detect --detect mac-short.txt be-mac.txt be-1251.txt be-iso.txt &&
        same "$(cat out)" "mac-short.txt: mac-cyrillic
be-mac.txt: mac-cyrillic
be-1251.txt: cp1251
be-iso.txt: iso-8859-5" && same "$(cat err)" ""
}

check_unreadable_files() {
    detect --detect missing.txt ascii.txt folder pipe.txt /dev/null koi8.txt
    local status=$?
    same "$status" 1 && same "$(cat out)" "ascii.txt: ascii
koi8.txt: koi8-r" && same "$(cat err)" "missing.txt: error: No such file or directory
folder: error: Is a directory
pipe.txt: error: a named pipe (FIFO), not a regular file
/dev/null: error: a character device, not a regular file"
}

# "Привет.txt" in code page 1251 bytes: printed as it was given.
check_name_bytes() {
    local name=$'\xcf\xf0\xe8\xe2\xe5\xf2.txt'
    cp cp1251.txt "$name"
    detect --detect "$name" && cmp -s out <(printf '%s: cp1251\n' "$name")
}

# The reason on one line, then the usage.
said_usage_error() {
    same "$(head -n 1 err | cut -c 1-9)" "folivex: " &&
        same "$(tail -n +2 err)" "$(env -u DISPLAY "$folivex" --help | head -n 4)"
}

check_usage_errors() {
    detect --detect
    same "$?" 2 && [[ ! -s out ]] && said_usage_error || return 1
    detect --detect --version ascii.txt
    same "$?" 2 && [[ ! -s out ]] && grep -q -- "--version" err && said_usage_error
}

check_file_named_like_an_option() {
    cp ascii.txt ./--help
    detect --detect -- --help koi8.txt && same "$(cat out)" "--help: ascii
koi8.txt: koi8-r"
}

# A byte-order mark counts only where UTF-16 follows it: "яю" (FF FE) and
# "юя" (FE FF) begin these Windows texts; the UTF-16 file cut short by one
# byte is still UTF-16.
check_mark_bytes_as_letters() {
    printf '\xff\xfe\xee\xed\xe5\xee \xee\xed\xe5\xee\r\n' >yayu.txt
    printf '\xfe\xff, \xf2\xf0\xe8' >yuya.txt
    printf '\xff\xfe\x61\x00\x62\x00\x63' >utf16odd.txt
    detect --detect yayu.txt yuya.txt utf16odd.txt && same "$(cat out)" "yayu.txt: cp1251
yuya.txt: cp1251
utf16odd.txt: utf-16le" && same "$(cat err)" ""
}

check_full_disk() {
    env -u DISPLAY timeout 60 "$folivex" --detect ascii.txt >/dev/full 2>/dev/null
    same "$?" 1
}

# Python's zipfile writes the archives: a cp866 book and a UTF-8 one, a
# folder and a binary member that are no books, and a file that only looks
# like an archive.
check_archive_books() {
    python3 - <<'PY' || return 1
import zipfile
with zipfile.ZipFile("books.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("dos.txt", open("cp866.txt", "rb").read())
    z.writestr("новая/", b"")
    z.writestr("новая/книга.txt", open("utf8.txt", "rb").read())
    z.writestr("picture.png", b"\x89PNG\r\n\x1a\n\0\0\0\0")
PY
    printf 'PK\x03\x04 not really' >fake.zip
    detect --detect books.zip fake.zip ascii.txt
    local status=$?
    same "$status" 1 && same "$(cat out)" "books.zip » dos.txt: cp866
books.zip » новая/книга.txt: utf-8
ascii.txt: ascii" && same "$(cat err)" "fake.zip: error: это не архив zip"
}

# FictionBook books in cp1251 and UTF-16 are fb2; a text that only names
# one with .fb2 is not.
check_fb2_books() {
    printf '<?xml version="1.0" encoding="windows-1251"?>\n<FictionBook><body><p>\xea\xed\xe8\xe3\xe0</p></body></FictionBook>\n' >book.fb2
    printf '\xff\xfe<\0F\0i\0c\0t\0i\0o\0n\0B\0o\0o\0k\0>\0' >wide.fb2
    cp cp1251.txt text.fb2
    detect --detect book.fb2 wide.fb2 text.fb2 &&
        same "$(cat out)" "book.fb2: fb2
wide.fb2: fb2
text.fb2: cp1251" && same "$(cat err)" ""
}

check_help_names_detect() {
    detect --help && grep -q -- "--detect FILE" out
}

report "each encoding has its name" check_each_encoding
report "Ukrainian text in its code pages has their names" check_ukrainian_encodings
report "short Mac Cyrillic and Belarusian lines have their code pages' names" check_short_mac_and_belarusian
report "unreadable files are named on standard error, the others answered, status 1" \
    check_unreadable_files
report "a name in cp1251 bytes is printed as given" check_name_bytes
report "--detect without a file or with an option is a usage error" check_usage_errors
report "a file named like an option is detected after --" check_file_named_like_an_option
report "the bytes of a mark before Windows text are letters" check_mark_bytes_as_letters
report "answers to a full disk fail" check_full_disk
report "--help names --detect" check_help_names_detect
report "an archive gives a line for each book in it" check_archive_books
report "FictionBook books are fb2" check_fb2_books
report_end
