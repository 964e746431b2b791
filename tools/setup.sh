#!/usr/bin/env bash
# Installs every package dropline needs and builds it. Safe to run again.
#   tools/setup.sh run    release build in build/release
#   tools/setup.sh test   sanitizer build (ASan + UBSan) with tests in build/asan,
#                         plus the test-only packages (Chromium, xlrd, LibreOffice Calc)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

packages=(
    g++ cmake make pkg-config clang-format
    libboost1.81-dev libboost-json1.81-dev libtomlplusplus-dev libfmt-dev libspdlog-dev
    libsodium-dev libzip-dev libpugixml-dev
    firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
)
# Node.js may come from elsewhere with its own npm; Debian's packages only when it is absent.
command -v npm >/dev/null || packages+=(nodejs npm)
if [ "$mode" = test ]; then
    packages+=(googletest libgtest-dev libgmock-dev python3 python3-xlrd
               libspreadsheet-parseexcel-perl chromium fonts-dejavu-core
               libreoffice-calc haproxy socat)
fi

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Browser libraries (and the browser test driver) from the committed lock file.
if [ ! -f node_modules/.package-lock.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi

if [ "$mode" = test ]; then
    build=build/asan
    options=(-DCMAKE_BUILD_TYPE=Debug -DDROPLINE_SANITIZE=ON -DDROPLINE_TESTS=ON)
else
    build=build/release
    options=(-DCMAKE_BUILD_TYPE=Release -DDROPLINE_TESTS=OFF)
fi
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
