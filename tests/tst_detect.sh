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
report "unreadable files are named on standard error, the others answered, status 1" \
    check_unreadable_files
report "a name in cp1251 bytes is printed as given" check_name_bytes
report "--detect without a file or with an option is a usage error" check_usage_errors
report "a file named like an option is detected after --" check_file_named_like_an_option
report "the bytes of a mark before Windows text are letters" check_mark_bytes_as_letters
report "answers to a full disk fail" check_full_disk
report "--help names --detect" check_help_names_detect
report "FictionBook books are fb2" check_fb2_books
report_end
