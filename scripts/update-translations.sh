#!/usr/bin/env bash
# Brings the interface's translations (translations/folivex_*.ts) up to date
# with the sources: lupdate adds every new text as unfinished and marks the
# texts no source has any more as vanished; Qt Linguist (or an editor) then
# fills them in. Line numbers are left out, so that the files change only
# where a text did.
#
#   update-translations.sh [LUPDATE [FOLDER]]
#
# LUPDATE defaults to Qt 6's (Debian: qt6-l10n-tools); FOLDER, where the .ts
# files are, to the repository's translations/ (the tests update a copy).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${1:-/usr/lib/qt6/bin/lupdate}
folder=${2:-$root/translations}
if [[ ! -x $lupdate ]]; then
    echo "lupdate not found at $lupdate: install qt6-l10n-tools" >&2
    exit 77
fi
# The program's sources; tests, benchmarks and tools speak to developers.
sources=(app platform store widgets state document fb2 archive autoscroll bookmarks settings
    editing about speech language)
cd "$root"
for ts in "$folder"/folivex_*.ts; do
    language=$(basename "$ts" .ts)
    language=${language#folivex_}
    "$lupdate" -silent -recursive -locations none -no-ui-lines -I "$root" -source-language ru \
        -target-language "$language" "${sources[@]}" -ts "$ts"
done
