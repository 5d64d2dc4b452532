#!/usr/bin/env python3
"""Counts which Russian letter follows which in real text and writes
document/letterpairs.h: the table the KOI8-R rule of the detection scores
its two readings of a sample with, and a second one of Russian and Ukrainian
letters (і ї є ґ ў beside the Russian ones) that the rule of the other code
pages scores each reading with.

    python3 tools/letterpairs.py [OUTPUT, default document/letterpairs.h]

The text comes from Debian packages (apt-get install debian-faq-ru
maint-guide-ru developers-reference-ru fortunes-ru): three manuals, and every
other file of the Russian fortunes, the first, third, fifth ... in the order
of their names. bench/detection_accuracy.py cuts its samples from the files
in between, so that the accuracy it shows is measured on text the table
never saw.

The Ukrainian text is the HTML help of Double Commander and of GIMP
(apt-get install doublecmd-help-uk gimp-help-uk); the Ukrainian accuracy is
measured on another package, manpages-uk. The second table's probability of
a pair is the mean of the two languages' (each row of a language that never
shows its letter before counts as 0): a pair common in either is cheap. The
pairs of "ў" (its row and its column) are the mean of three, Belarusian the
third: the messages of the Belarusian catalogues in /usr/share/locale/be of
half the installed packages (no Debian package holds Belarusian prose); the
benchmark measures on the other half.

Letters are folded to lower case and "ё" to "е"; any other character ends a
word. A row is the letter before (or a word's start), a column the letter
after (or the word's end). A cost is -2 ln P(after | before) rounded, so
that one step is half a nat: "a" is 0, "t" is 19, and "u" (20) marks a pair
the text never showed.
"""
import gettext
import glob
import gzip
import html
import math
import os
import re
import subprocess
import sys

ALPHABET = "абвгдежзийклмнопрстуфхцчшщъыьэюя"
EDGE = len(ALPHABET)  # a word's start or end
NEVER = 20

MANUALS = [
    "/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz",
    "/usr/share/doc/maint-guide-ru/maint-guide.ru.txt.gz",
    "/usr/share/developers-reference/ru/developers-reference.txt.gz",
]
FORTUNES = "/usr/share/games/fortunes/ru"
UKRAINIAN_HELP = ["/usr/share/doublecmd/doc/uk", "/usr/share/gimp/2.0/help/uk"]
BELARUSIAN_MESSAGES = "/usr/share/locale/be/LC_MESSAGES"
PACKAGES = ("debian-faq-ru maint-guide-ru developers-reference-ru fortunes-ru doublecmd-help-uk "
            "gimp-help-uk")
CYRILLIC = ALPHABET + "іїєґў"
CYRILLIC_EDGE = len(CYRILLIC)


def fortune_files(half):
    """The fortune files of one half: 0 counts the table, 1 is for the benchmark."""
    names = sorted(name for name in os.listdir(FORTUNES)
                   if not name.endswith(".dat") and not os.path.islink(os.path.join(FORTUNES, name)))
    return [os.path.join(FORTUNES, name) for name in names[half::2]]


def fortune_text(path):
    """A fortune file's text without the "%" lines between the fortunes."""
    with open(path, encoding="utf-8", errors="replace") as f:
        return "".join(line for line in f.read().splitlines(keepends=True) if line.rstrip("\n") != "%")


def html_text(path):
    """The text of an HTML page: no tags, scripts or styles, entities read."""
    with open(path, encoding="utf-8", errors="replace") as f:
        page = f.read()
    page = re.sub(r"(?s)<(script|style)\b.*?</\1>", " ", page)
    return html.unescape(re.sub(r"<[^>]*>", " ", page))


def ukrainian_texts():
    for folder in UKRAINIAN_HELP:
        for root, _, names in sorted(os.walk(folder)):
            for name in sorted(names):
                if name.endswith(".html"):
                    yield html_text(os.path.join(root, name))


def package_of(path):
    done = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    return done.stdout.split(":", 1)[0] if ":" in done.stdout else "?"


def message_catalogues(half):
    """The Belarusian message catalogues of the installed packages but the
    lists of names of iso-codes (countries, languages, currencies), of every
    other package in the order of their names: the first, third ... (half 0)
    count the pairs of "ў", the others (half 1) are for the benchmark."""
    paths = sorted(path for path in glob.glob(os.path.join(BELARUSIAN_MESSAGES, "*.mo"))
                   if not os.path.basename(path).startswith("iso_"))
    packages = {path: package_of(path) for path in paths}
    chosen = sorted(set(packages.values()))[half::2]
    return [path for path in paths if packages[path] in chosen]


def messages_text(half):
    """Every translated message of the catalogues of one half, one after
    another."""
    messages = []
    for path in message_catalogues(half):
        with open(path, "rb") as f:
            catalogue = gettext.GNUTranslations(f)
        for key, message in catalogue._catalog.items():
            if isinstance(key, tuple) and key[1]:
                continue  # a plural form after the first
            if message:
                messages.append(message)
    return "\n".join(messages) + "\n"


def letter_index(ch, alphabet=ALPHABET):
    c = ch.lower()
    if c == "ё":
        c = "е"
    index = alphabet.find(c) if len(c) == 1 else -1
    return len(alphabet) if index < 0 else index


def pair_counts(texts, alphabet=ALPHABET):
    edge = len(alphabet)
    counts = [[0] * (edge + 1) for _ in range(edge + 1)]
    for text in texts:
        before = edge
        for ch in text:
            after = letter_index(ch, alphabet)
            if after != edge or before != edge:
                counts[before][after] += 1
            before = after
        if before != edge:
            counts[before][edge] += 1
    return counts


def cost_of(p):
    return NEVER if p == 0 else min(NEVER - 1, round(-2 * math.log(p)))


def costs(counts):
    table = []
    for row in counts:
        total = sum(row)
        table.append([cost_of(n / total if total else 0) for n in row])
    return table


def mean_costs(languages):
    """-2 ln of the mean of the languages' P(after | before)."""
    size = len(languages[0])
    table = []
    for before in range(size):
        row = []
        for after in range(size):
            p = 0.0
            for counts in languages:
                total = sum(counts[before])
                p += counts[before][after] / total if total else 0
            row.append(cost_of(p / len(languages)))
        table.append(row)
    return table


def training_texts():
    for path in MANUALS:
        with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
            yield f.read()
    for path in fortune_files(0):
        yield fortune_text(path)


def rows(name, table, alphabet):
    lines = ["", "inline constexpr std::array<std::string_view, %d> %s = {" % (len(table), name)]
    for index, row in enumerate(table):
        letter = alphabet[index] if index < len(alphabet) else "start"
        lines.append('    "%s", // %s' % ("".join(chr(ord("a") + c) for c in row), letter))
    lines.append("};")
    return lines


def header(table, cyrillic):
    lines = [
        "// Generated by tools/letterpairs.py from Russian text of Debian packages; run",
        "// it again instead of editing. What a letter costs after the one before, in",
        "// half nats (-2 ln P, rounded): row = the letter before, а ... я, then a",
        "// word's start; column = the letter after, а ... я, then the word's end.",
        "// \"a\" is 0, \"t\" 19, \"u\" a pair the text never showed.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <string_view>",
    ]
    lines += rows("LetterPairCosts", table, ALPHABET)
    lines += ["", "// The same of Russian and Ukrainian text: а ... я, і ї є ґ ў, then the edge;",
              "// the pairs of \"ў\" of the three languages, Belarusian among them."]
    lines += rows("CyrillicPairCosts", cyrillic, CYRILLIC)
    return "\n".join(lines) + "\n"


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "document", "letterpairs.h")
    missing = [path for path in MANUALS + [FORTUNES] + UKRAINIAN_HELP if not os.path.exists(path)]
    if missing:
        sys.exit("missing %s: apt-get install %s" % (", ".join(missing), PACKAGES))
    russian = pair_counts(training_texts(), CYRILLIC)
    ukrainian = pair_counts(ukrainian_texts(), CYRILLIC)
    cyrillic = mean_costs([russian, ukrainian])
    # The pairs of "ў", which only Belarusian has, from Belarusian text: the
    # mean of the three languages there.
    belarusian = pair_counts([messages_text(0)], CYRILLIC)
    all_three = mean_costs([russian, ukrainian, belarusian])
    u = CYRILLIC.index("ў")
    for before in range(len(cyrillic)):
        for after in range(len(cyrillic)):
            if before == u or after == u:
                cyrillic[before][after] = all_three[before][after]
    with open(output, "w", encoding="utf-8") as f:
        f.write(header(costs(pair_counts(training_texts())), cyrillic))


if __name__ == "__main__":
    main()
