#!/usr/bin/env bash
# Builds the Debian package build-package/folivex_<version>_<arch>.deb and
# prints its path. Installs what is missing, configures build-package/ for
# the prefix /usr with Debian's build flags (dpkg-buildflags: the hardening
# lintian looks for), builds the program and its installed files without the
# tests, and runs CPack, which finds the dependencies with dpkg-shlibdeps.
#
#   scripts/package.sh
#   sudo apt-get install ./build-package/folivex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps comes with dpkg-dev; CPack finds the executables with file.
./scripts/install-deps.sh dpkg-dev file >&2

# All of Debian's hardening, binding at load time (-z now) included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build build-package -j"$(nproc)" >&2
# A package left from an earlier version is not the one just built.
rm -f build-package/folivex_*.deb
(cd build-package && cpack -G DEB >&2)
ls build-package/folivex_*.deb
