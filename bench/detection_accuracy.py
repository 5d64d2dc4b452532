#!/usr/bin/env python3
"""How often the encoding detection is right on Russian or Ukrainian prose,
beside enca, uchardet and librcd on the very same samples, and how long it
takes.

    python3 bench/detection_accuracy.py BENCH [--corpus NAME] [--samples N] [--seed S]
                                              [--doc FILE]

The corpora: fortunes-ru (the default, below), manpages-ru (Russian manual
pages, a text neither letter table was counted from) and manpages-uk
(Ukrainian manual pages, written in cp1251, koi8-u, cp1125, iso-8859-5,
mac-cyrillic and utf-8, enca run as `enca -L uk -i`), help-uk (the Ukrainian
help of Double Commander and GIMP, which the Ukrainian letter pairs were
counted from and the costs of Mac Cyrillic chosen on) and messages-be (the
Belarusian messages of the installed programs' catalogues, in
/usr/share/locale/be, written in cp1251, iso-8859-5, mac-cyrillic and utf-8,
enca run as `enca -L belarusian -i`). A manual page's text
is its lines without the requests and escapes of groff. An answer is right
when it reads the sample's bytes as the text they were written from: KOI8-R
for a KOI8-U sample without Ukrainian letters, 1251 for a Mac Cyrillic one
in lower case without "я".

BENCH is the built folivex_detection_bench (bench/detection_bench.cpp): it
answers detectSample() and the old rule, classifySample(), for every sample,
and times detectSample() on 4 KiB. The tools come from Debian:

    apt-get install fortunes-ru enca uchardet librcd-dev

The text is every other file of the Russian fortunes (fortunes-ru), the ones
tools/letterpairs.py did not count its letter pairs from. Samples of 16 ...
4096 bytes start at random characters (seeded) and are cut at a character's
end, only where every character exists in all three code pages and the
Cyrillic letters outnumber the Latin ones; the same text is then written in
cp866, cp1251 and koi8-r (as many characters as bytes) and in utf-8 (as many
characters as fit in the bytes). Each detector gets the same files: enca as
`enca -L russian -i`, uchardet as `uchardet`, librcd through rcd_detect.c
(built here with cc), ours through BENCH.

The table goes between the result markers of FILE (default docs/detection.md)
with the command, the machine and the date; the script also prints it.
"""

import argparse
import datetime
import glob
import gzip
import os
import re
import platform
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import letterpairs  # noqa: E402

SIZES = [16, 32, 64, 128, 256, 512, 1024, 4096]
RUSSIAN = ["cp866", "cp1251", "koi8-r", "utf-8"]
UKRAINIAN = ["cp1251", "koi8-u", "cp1125", "iso-8859-5", "mac-cyrillic", "utf-8"]
# The encodings that hold both "і" and "ў".
BELARUSIAN = ["cp1251", "iso-8859-5", "mac-cyrillic", "utf-8"]
CODECS = {"cp866": "cp866", "cp1251": "cp1251", "koi8-r": "koi8_r", "utf-8": "utf-8",
          "koi8-u": "koi8_u", "cp1125": "cp1125", "iso-8859-5": "iso8859_5",
          "mac-cyrillic": "mac_cyrillic", "ibm855": "cp855"}
DETECTORS = ["folivex", "old rule", "enca", "uchardet", "librcd"]
BEGIN = "<!-- detection_accuracy.py: %s results begin -->"
END = "<!-- detection_accuracy.py: %s results end -->"

# What each tool calls the encodings.
NAMES = {
    "cp866": "cp866", "IBM866": "cp866", "CP866": "cp866",
    "cp1251": "cp1251", "CP1251": "cp1251", "WINDOWS-1251": "cp1251",
    "koi8-r": "koi8-r", "KOI8-R": "koi8-r",
    "koi8-u": "koi8-u", "KOI8-U": "koi8-u",
    "cp1125": "cp1125", "CP1125": "cp1125",
    "iso-8859-5": "iso-8859-5", "ISO-8859-5": "iso-8859-5",
    "mac-cyrillic": "mac-cyrillic", "MAC-CYRILLIC": "mac-cyrillic", "maccyr": "mac-cyrillic",
    "MACCYRILLIC": "mac-cyrillic",
    "IBM855": "ibm855", "CP855": "ibm855", "KOI8-UNI": "koi8-uni",
    "utf-8": "utf-8", "UTF-8": "utf-8",
}

MANPAGES = {"manpages-ru": "/usr/share/man/ru", "manpages-uk": "/usr/share/man/uk"}


def man_text(path):
    """The words of a manual page: its requests and escapes left out."""
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        source = f.read()
    lines = []
    for line in source.splitlines():
        if line.startswith((".", "'")):
            request, _, rest = line.partition(" ")
            if request not in (".B", ".I", ".BR", ".IR", ".RB", ".RI", ".BI", ".IB", ".SH", ".SS",
                               ".TP", ".IP"):
                continue
            line = rest.replace('"', "")
        line = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", line)
        line = line.replace("\\(em", "—").replace("\\(en", "–").replace("\\(aq", "'")
        line = re.sub(r"\\\(..|\\\[[^]]*\]|\\[&|^%]", "", line)
        line = line.replace("\\-", "-").replace("\\e", "\\").replace("\\ ", " ")
        lines.append(line)
    return "\n".join(lines) + "\n"


def catalogue_packages():
    """The packages the catalogues come from, with their versions."""
    done = subprocess.run(["dpkg-query", "-S"] + letterpairs.message_catalogues(1),
                          capture_output=True,
                          text=True)
    names = sorted({line.split(":", 1)[0] for line in done.stdout.splitlines() if ":" in line})
    return ", ".join("%s %s" % (name, package_version(name)) for name in names)


def man_files(folder, half=None):
    files = sorted(glob.glob(os.path.join(folder, "man*", "*.gz")))
    return files if half is None else files[half::2]


# Each corpus: its text, the encodings it is written in, enca's language
# and the Debian packages it needs.
CORPORA = {
    "fortunes-ru": (lambda: "".join(letterpairs.fortune_text(path)
                                    for path in letterpairs.fortune_files(1)),
                    RUSSIAN, "russian", "fortunes-ru"),
    "manpages-ru": (lambda: "".join(map(man_text, man_files(MANPAGES["manpages-ru"]))),
                    RUSSIAN, "russian", "manpages-ru"),
    "manpages-uk": (lambda: "".join(map(man_text, man_files(MANPAGES["manpages-uk"]))),
                    UKRAINIAN, "uk", "manpages-uk"),
    # The Ukrainian text the second letter table was counted from, which the
    # costs of Mac Cyrillic were chosen on.
    "help-uk": (lambda: "".join(letterpairs.ukrainian_texts()), UKRAINIAN, "uk",
                "doublecmd-help-uk"),
    # No Debian package holds Belarusian prose (manual pages, manuals, help):
    # the messages of the programs' interfaces are the Belarusian text there
    # is, those of half the packages (the other half counted the pairs of "ў").
    "messages-be": (lambda: letterpairs.messages_text(1), BELARUSIAN, "belarusian", "libc-l10n"),
}


def is_cyrillic(ch):
    return "\u0400" <= ch <= "\u04ff"


def in_all_code_pages(ch, encodings):
    try:
        for encoding in encodings:
            ch.encode(CODECS[encoding])
        return True
    except UnicodeEncodeError:
        return False


def make_samples(text, folder, count, seed, encodings):
    """Writes folder/<encoding>/<size>/<n>.txt; returns the paths by (encoding, size)."""
    rng = random.Random(seed)
    encodable = [in_all_code_pages(ch, encodings) for ch in text]
    paths = {}
    for size in SIZES:
        made = 0
        while made < count:
            start = rng.randrange(len(text) - size)
            window = text[start:start + size]
            if not all(encodable[start:start + size]):
                continue
            cyrillic = sum(map(is_cyrillic, window))
            latin = sum(ch.isascii() and ch.isalpha() for ch in window)
            if cyrillic == 0 or cyrillic <= latin:
                continue
            utf8 = ""
            for ch in window:
                if len((utf8 + ch).encode()) > size:
                    break
                utf8 += ch
            for encoding in encodings:
                path = os.path.join(folder, encoding, str(size), "%04d.txt" % made)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write((utf8 if encoding == "utf-8" else window).encode(CODECS[encoding]))
                paths.setdefault((encoding, size), []).append(path)
            made += 1
    return paths


def answers_per_file(command, files, chunk=500):
    """Runs `command FILE...` on chunks of the files; each prints "FILE: NAME"."""
    found = {}
    for i in range(0, len(files), chunk):
        done = subprocess.run(command + files[i:i + chunk], capture_output=True, text=True)
        for line in done.stdout.splitlines():
            path, _, name = line.rpartition(": ")
            found[path] = NAMES.get(name.strip(), name.strip())
    return found


def our_answers(bench, files, scratch):
    listing = os.path.join(scratch, "samples.list")
    with open(listing, "w") as f:
        f.write("".join(path + "\n" for path in files))
    done = subprocess.run([bench, "--answers", listing], capture_output=True, text=True, check=True)
    ours, old = {}, {}
    for path, line in zip(files, done.stdout.splitlines()):
        name, kind = line.split()
        ours[path] = name
        old[path] = "cp866" if kind == "1" else "cp1251"
    return ours, old


def build_rcd(scratch):
    program = os.path.join(scratch, "rcd_detect")
    subprocess.run(["cc", "-O2", "-o", program, os.path.join(HERE, "rcd_detect.c"), "-lrcd"],
                   check=True)
    return program


def version_of(command):
    try:
        done = subprocess.run(command, capture_output=True, text=True)
        return (done.stdout or done.stderr).strip().splitlines()[0]
    except (OSError, IndexError):
        return "?"


def package_version(name):
    done = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], capture_output=True,
                          text=True)
    return done.stdout.strip() or "?"


def machine():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d cores, %s %s" % (model, os.cpu_count() or 0, platform.system(), platform.release())


def percent(right, total):
    return 100.0 * right / total if total else 0.0


def figure(value):
    return "%.1f" % value if value < 100 else "100"


def reads_right(path, encoding, answer):
    """Whether the answer reads the sample's bytes as the text they were
    written from: KOI8-R for a KOI8-U sample without its own letters reads
    the same text, as do code page 1251 and Mac Cyrillic for a sample in
    lower case without "я"."""
    if answer == encoding:
        return True
    if answer not in CODECS or encoding == "utf-8":
        return False
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode(CODECS[answer]) == data.decode(CODECS[encoding])
    except UnicodeDecodeError:
        return False


def report(paths, answers, times, args, encodings, corpus):
    lines = []
    lines.append("| encoding | bytes | folivex | old rule | enca | uchardet | librcd | not as the old rule | KOI8-R answers |")
    lines.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    goals = []
    accuracy = {}
    russian = encodings == RUSSIAN
    for encoding in encodings:
        for size in SIZES:
            files = paths[(encoding, size)]
            row = {}
            for detector in DETECTORS:
                row[detector] = percent(
                    sum(reads_right(p, encoding, answers[detector].get(p)) for p in files),
                    len(files))
            accuracy[(encoding, size)] = row
            single = russian and encoding in ("cp866", "cp1251")
            differ = sum(answers["folivex"][p] != answers["old rule"][p] for p in files)
            koi8 = sum(answers["folivex"][p] == "koi8-r" for p in files)
            lines.append("| %s | %d | %s | %s | %s | %s | %s | %s | %s |" % (
                encoding, size, figure(row["folivex"]),
                figure(row["old rule"]) if single else "",
                figure(row["enca"]), figure(row["uchardet"]), figure(row["librcd"]),
                differ if single else "", koi8 if single else ""))
            if single and row["folivex"] < row["old rule"] - 0.1:
                goals.append("%s at %d bytes: %.1f %% < the old rule's %.1f %% less 0.1" % (
                    encoding, size, row["folivex"], row["old rule"]))
            if not russian:
                ours = row["folivex"]
                best = max(row["enca"], row["uchardet"])
                if ours < best:
                    goals.append("%s at %d bytes: %.1f %% < the best of enca and uchardet, %.1f %%"
                                 % (encoding, size, ours, best))
            elif not single:
                ours = row["folivex"]
                if size == 32 and ours < 99.5:
                    goals.append("%s at 32 bytes: %.1f %% < 99.5 %%" % (encoding, ours))
                if size >= 128 and ours < 100:
                    goals.append("%s at %d bytes: %.1f %% < 100 %%" % (encoding, size, ours))
                for peer in ("enca", "uchardet"):
                    if ours < row[peer]:
                        goals.append("%s at %d bytes: %.1f %% < %s's %.1f %%" % (
                            encoding, size, ours, peer, row[peer]))
    lines.append("")
    lines.append("Time of detectSample() on a 4 KiB sample (thread CPU time, %d runs):" % args.runs)
    lines.append("")
    lines.append("```")
    lines.extend(times)
    lines.append("```")
    lines.append("")
    if goals:
        lines.append("Goals missed:")
        lines.append("")
        lines.extend("- " + goal for goal in goals)
    elif russian:
        lines.append("Every goal is met: KOI8-R and UTF-8 at least 99.5 % at 32 bytes and 100 % "
                     "from 128, at least as often right as enca and uchardet at every size; "
                     "cp866 and cp1251 no more than 0.1 % below the old rule.")
    else:
        lines.append("Every goal is met: at every size at least as often right as the better of "
                     "enca and uchardet.")
    return lines, goals


def write_doc(doc, lines, corpus):
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    begin, end = BEGIN % corpus, END % corpus
    if begin not in text or end not in text:
        sys.exit("%s has no result markers (%s ... %s)" % (doc, begin, end))
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(doc, "w", encoding="utf-8") as f:
        f.write(head + begin + "\n" + "\n".join(lines) + "\n" + end + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench")
    parser.add_argument("--corpus", choices=sorted(CORPORA), default="fortunes-ru")
    parser.add_argument("--samples", type=int, default=1000, help="per size and encoding")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=20000, help="timing runs")
    parser.add_argument("--doc", default=os.path.join(HERE, "..", "docs", "detection.md"),
                        help="the file to write the results into; - only prints them")
    args = parser.parse_args()
    text_of, encodings, language, package = CORPORA[args.corpus]

    missing = [tool for tool in ("enca", "uchardet", "cc") if not shutil.which(tool)]
    if missing or not os.path.exists("/usr/include/librcd.h") or \
            subprocess.run(["dpkg-query", "-W", package], capture_output=True).returncode:
        sys.exit("missing tools or text: apt-get install %s enca uchardet librcd-dev" % package)

    scratch = tempfile.mkdtemp(prefix="folivex-detection-")
    try:
        paths = make_samples(text_of(), os.path.join(scratch, "samples"), args.samples,
                             args.seed, encodings)
        files = [p for key in sorted(paths) for p in paths[key]]
        answers = {}
        answers["folivex"], answers["old rule"] = our_answers(args.bench, files, scratch)
        answers["enca"] = answers_per_file(["enca", "-L", language, "-i"], files)
        answers["uchardet"] = answers_per_file(["uchardet"], files)
        answers["librcd"] = answers_per_file([build_rcd(scratch)], files)
        samples = os.path.join(scratch, "samples")
        timed = [os.path.relpath(paths[(encoding, 4096)][0], samples) for encoding in encodings]
        done = subprocess.run([os.path.abspath(args.bench), "--time", "--runs", str(args.runs)] +
                              timed, capture_output=True, text=True, check=True, cwd=samples)
        times = done.stdout.splitlines()
        lines, goals = report(paths, answers, times, args, encodings, args.corpus)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    header = [
        "Measured %s on %s." % (datetime.date.today().isoformat(), machine()),
        "",
        "    python3 bench/detection_accuracy.py %s --corpus %s --samples %d --seed %d" % (
            os.path.relpath(args.bench), args.corpus, args.samples, args.seed),
        "",
        "%d samples per encoding and size; %s, enca %s (%s) as `enca -L %s -i`, uchardet %s, "
        "librcd %s." % (
            args.samples,
            ("the Belarusian messages of " + catalogue_packages()) if args.corpus == "messages-be"
            else "%s %s" % (package, package_version(package)), package_version("enca"),
            version_of(["enca", "--version"]), language, package_version("uchardet"),
            package_version("librcd0")),
        "",
    ]
    if args.doc != "-":
        write_doc(args.doc, header + lines, args.corpus)
    print("\n".join(header + lines))


if __name__ == "__main__":
    main()
