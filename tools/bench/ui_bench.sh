#!/usr/bin/env bash
# What an operator feels: headless Chromium at 1366x768 through the real server on demo data,
# fixed steps (tools/bench/ui_bench.mjs), each step's browser time next to the server's time of
# the requests it made. Fails when a step did not do its work.
#
#   tools/bench/ui_bench.sh [ROUNDS] [SIZE] [BUILD]   ROUNDS: default 5; SIZE: small | medium |
#                                                     large (default; 100,000 orders);
#                                                     BUILD: default build/release
#   DROPLINE_UI_PROFILE="STEP" ... profiles one step (see ui_bench.mjs)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5}
size=${2:-large}
build=${3:-build/release}
work=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password="Ui-bench-$(date +%s)-pw"
sed -e "s|^port = .*|port = $port|" -e 's|^address = .*|address = "127.0.0.1"|' \
    -e "s|^name = \"data/dropline.fdb\"|name = \"$work/ui.fdb\"|" \
    -e "s|^files = .*|files = \"$PWD/files\"|" dropline.toml.sample > "$work/dropline.toml"
(cd "$work" && mkdir -p cache temp)
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "making the $size demo database..."
"$build/dbinit" --config "$work/dropline.toml" --admin-password "$password" --demo "$size" \
    > "$work/dbinit.log" 2>&1 || { cat "$work/dbinit.log" >&2; exit 1; }
url="http://127.0.0.1:$port/dropline"
"$build/dropline" "$work/dropline.toml" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
    python3 -c "import urllib.request; urllib.request.urlopen('$url')" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.2
done
DROPLINE_URL="$url" DROPLINE_ADMIN_PASSWORD="$password" node tools/bench/ui_bench.mjs "$rounds"
