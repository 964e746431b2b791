#!/usr/bin/env bash
# Installs, builds with sanitizers and runs every test, then checks that the optimised build
# of the run command still compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
# intercept_tls_get_addr=0: see tests/CMakeLists.txt.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:intercept_tls_get_addr=0"
export ASAN_OPTIONS="detect_odr_violation=0"
if [ -f tools/firebird_server.sh ]; then
    # Starts the local Firebird server with the alias dbwater; exports its credentials.
    source tools/firebird_server.sh
fi
ctest --test-dir build/asan --output-on-failure -j2
if [ -f tests/e2e/run.sh ]; then
    bash tests/e2e/run.sh
fi
# The optimised build of the run command compiles with its own warnings; keep it building.
bash tools/setup.sh run
