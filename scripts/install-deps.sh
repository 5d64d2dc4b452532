#!/usr/bin/env bash
# Installs the Debian 12 packages Folivex needs to build, run and test, when
# any is missing. Runs apt-get through sudo unless already root. While another
# apt or dpkg holds a lock, waits for it, up to lock_wait seconds.
set -euo pipefail

packages=(
    build-essential cmake
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev
    # Reading aloud: speech-dispatcher's client library, the service and its
    # Russian voice, which the tests start on their own.
    libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng
    fonts-liberation fonts-dejavu-core
    libhyphen-dev hyphen-ru hyphen-uk
    xvfb xauth x11-utils xdotool xclip
    xdg-utils libfile-mimeinfo-perl shared-mime-info desktop-file-utils
    appstream man-db libglib2.0-bin
    libzip-dev
    # The interface's translations: lrelease and lupdate, and Qt's own texts.
    qt6-l10n-tools qt6-translations-l10n
    "$@" # what the caller needs besides: scripts/fuzz.sh adds clang,
         # scripts/package.sh dpkg-dev, scripts/check-package.sh lintian
)

lock_wait=600

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# DPkg::Lock::Timeout makes apt-get wait for dpkg's locks, but apt 2.6 still
# fails at once on the lock of the package lists (apt-get update) and of the
# download folder: a run that failed on one of those is tried again. It
# changed nothing, since apt takes its locks before it starts.
apt_get() {
    local deadline=$((SECONDS + lock_wait)) errors status
    errors=$(mktemp)
    while :; do
        status=0
        "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$errors" || status=$?
        if [[ $status -ne 0 ]] && grep -q '^E: Could not get lock' "$errors" &&
            [[ $SECONDS -lt $deadline ]]; then
            echo "Waiting for another apt to finish: $(grep -m1 '^E: Could not get lock' "$errors")" >&2
            sleep 5
            continue
        fi
        cat "$errors" >&2
        rm -f "$errors"
        return $status
    done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
