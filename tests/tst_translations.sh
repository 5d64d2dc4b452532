#!/usr/bin/env bash
# The translation catalogue is whole and up to date: lupdate run on today's
# sources (into a copy of translations/, the repository's files are never
# rewritten) finds no text left unfinished, none new and none that vanished
# from the sources; and no Cyrillic text of the program's sources escapes the
# translation calls, except what the program stores or compares with what it
# stored.
#
#   tst_translations.sh <lupdate> <source folder>
set -uo pipefail
lupdate=$1
root=$2
if [[ -z $lupdate || ! -x $lupdate ]]; then
    echo "SKIP: Qt 6's lupdate is not installed (qt6-l10n-tools)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

cp "$root"/translations/folivex_*.ts "$work"/ || exit 1
"$root/scripts/update-translations.sh" "$lupdate" "$work" || exit 1
for ts in "$work"/folivex_*.ts; do
    name=$(basename "$ts")
    if grep -q 'type="unfinished"' "$ts"; then
        echo "FAIL: $name: texts without a translation (run the update_translations target and translate them):"
        grep -B2 'type="unfinished"' "$ts" | grep '<source>'
        status=1
    fi
    if grep -q -E 'type="(vanished|obsolete)"' "$ts"; then
        echo "FAIL: $name: translations of texts the sources no longer have:"
        grep -B2 -E 'type="(vanished|obsolete)"' "$ts" | grep '<source>'
        status=1
    fi
    messages=$(grep -c '<message>' "$ts")
    [[ $messages -gt 200 ]] || { echo "FAIL: $name: only $messages texts"; status=1; }
    echo "$name: $messages texts, all translated and current"
done

# A Cyrillic literal outside tr(), QCoreApplication::translate() and
# QT_TRANSLATE_NOOP() reaches the user untranslated. What may stay: the
# untitled text's name (a file name, compared with stored paths), text
# patterns of the chapter finder and the sentence splitter, the desktop
# entry's Russian lines and the registry's type names, written as they are.
cd "$root" || exit 1
escaped=$(perl -0777 -ne '
    while (/QStringLiteral\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)/g) {
        my $text = $1;
        my $at = substr($_, 0, $-[0]) =~ tr/\n//;
        next unless $text =~ /[\x{D0}\x{D1}][\x{80}-\x{BF}]/;
        next if $text =~ /безымянный\.txt/;
        print "$ARGV:", $at + 1, ": $text\n";
    }' $(find app platform store widgets state document fb2 archive autoscroll bookmarks \
        settings editing about speech language -name '*.cpp' -o -name '*.h' | sort |
        grep -v '^settings/desktopfiles\.cpp$') </dev/null)
if [[ -n $escaped ]]; then
    echo "FAIL: Cyrillic texts that do not go through the translation:"
    echo "$escaped"
    status=1
fi
exit $status
