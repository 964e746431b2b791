#!/usr/bin/env bash
# Installs, builds and starts dropline on its embedded database: created with demo data on
# the first run, upgraded (after a backup beside it) when an earlier version made it. Set
# DROPLINE_EMPTY=1 on the first run for a database with seed rows only.
# DROPLINE_PORT, when set on the first run, is written into the new dropline.toml instead of
# the default port 8078 (for a machine where that port is taken).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run
if [ ! -f dropline.toml ]; then
    sed "s/^port = 8078 /port = ${DROPLINE_PORT:-8078} /" dropline.toml.sample >dropline.toml
fi
if [ -x build/release/dbinit ]; then
    demo=(--demo small)
    [ "${DROPLINE_EMPTY:-0}" = 1 ] && demo=()
    build/release/dbinit --config dropline.toml --if-missing "${demo[@]}"
    build/release/dbinit --config dropline.toml --upgrade
fi
exec build/release/dropline dropline.toml
