#!/usr/bin/env bash
# Installs, builds and starts dropline on its embedded database (created with demo data on
# the first run). Set DROPLINE_EMPTY=1 on the first run for a database with seed rows only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run
[ -f dropline.toml ] || cp dropline.toml.sample dropline.toml
if [ -x build/release/dbinit ]; then
    demo=(--demo small)
    [ "${DROPLINE_EMPTY:-0}" = 1 ] && demo=()
    build/release/dbinit --config dropline.toml --if-missing "${demo[@]}"
fi
exec build/release/dropline dropline.toml
