#!/usr/bin/env bash
# The Debian package's checks, as CI runs them. Builds the package
# (scripts/package.sh), then:
#
# - lintian reports no error, and no warning that docs/packaging.md does not
#   list with the reason it is kept;
# - the package holds exactly what `cmake --install` of the same build puts
#   in a staging folder;
# - its control fields carry the dependencies dpkg-shlibdeps found, and apt
#   can resolve them on this system;
# - the packaged desktop entry and AppStream metadata pass their validators;
# - the packaged program, unpacked with dpkg -x, answers --version with the
#   package's version.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh lintian appstream desktop-file-utils

deb=$(./scripts/package.sh)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "checking $deb"

source tests/support/checks.sh

check_lintian() {
    local tags status=0
    # --fail-on error: the exit status says whether an error was reported.
    tags=$(lintian --fail-on error --display-info "$deb") || status=$?
    [[ -n $tags ]] && echo "$tags"
    [[ $status -eq 0 ]] || return 1
    local tag
    for tag in $(sed -n 's/^W: [^ ]* \([a-z0-9-]*\).*/\1/p' <<<"$tags" | sort -u); do
        if ! grep -q -- "\`$tag\`" docs/packaging.md; then
            echo "lintian warning $tag is not listed in docs/packaging.md" >&2
            status=1
        fi
    done
    return $status
}

# Every path, folders included, without the leading "./" and trailing "/".
tree_of() {
    (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | sort)
}

check_same_files_as_cmake_install() {
    DESTDIR=$work/stage cmake --install build-package >/dev/null
    diff <(tree_of "$work/stage") \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||' | grep . | sort)
}

check_control_fields() {
    local field
    for field in Package Version Architecture Maintainer Section Priority Homepage Description; do
        [[ -n $(dpkg-deb -f "$deb" "$field") ]] || { echo "no $field" >&2; return 1; }
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' &&
        dpkg-deb -f "$deb" Depends | grep -q 'libzip4' &&
        dpkg-deb -f "$deb" Depends | grep -q 'qt6-translations-l10n' &&
        apt-get install --simulate --quiet=2 "./$deb" >/dev/null
}

check_validators() {
    dpkg -x "$deb" "$work/unpacked"
    local said
    said=$(desktop-file-validate "$work/unpacked/usr/share/applications/folivex.desktop" 2>&1) &&
        [[ -z $said ]] || { echo "$said" >&2; return 1; }
    appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml &&
        appstreamcli validate-tree --no-net "$work/unpacked/usr"
}

check_unpacked_program_answers() {
    [[ -d $work/unpacked ]] || dpkg -x "$deb" "$work/unpacked"
    local answer
    answer=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ./unpacked/usr/bin/folivex --version)
    [[ $answer == "folivex $(dpkg-deb -f "$deb" Version)" ]] || { echo "$answer" >&2; return 1; }
}

report "lintian reports no error and no unlisted warning" check_lintian
report "the package holds what cmake --install puts in a staging folder" \
    check_same_files_as_cmake_install
report "the control fields are there and apt resolves the dependencies" check_control_fields
report "the packaged entry and metadata pass desktop-file-validate and appstreamcli" \
    check_validators
report "the unpacked program answers --version with the package's version" \
    check_unpacked_program_answers
report_end
