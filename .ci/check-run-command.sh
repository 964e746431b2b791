#!/usr/bin/env bash
# Proves the README's run command on a fresh checkout: `bash tools/run.sh` creates the
# embedded database with demo data, prints the first user's password once, serves the sign-in
# page, and exits 0 on SIGTERM. Leaves the checkout as it found it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -e dropline.toml ] || [ -e data/dropline.fdb ]; then
    echo "check-run-command: dropline.toml or data/dropline.fdb exists; needs a fresh checkout" >&2
    exit 1
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
log=$(mktemp)
server=""
cleanup() {
    if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf dropline.toml data cache temp "$log"
}
trap cleanup EXIT

DROPLINE_PORT=$port bash tools/run.sh >"$log" 2>&1 &
server=$!

url="http://127.0.0.1:$port/dropline"
page=""
for _ in $(seq 1 600); do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "check-run-command: tools/run.sh ended before serving:" >&2
        cat "$log" >&2
        exit 1
    fi
    page=$(python3 -c 'import sys, urllib.request
print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' "$url" 2>/dev/null) && break
    sleep 1
done
if ! grep -q "<title>BrimlowWater" <<<"$page"; then
    echo "check-run-command: $url did not answer with the application's page" >&2
    cat "$log" >&2
    exit 1
fi

passwords=$(grep -c '^Password: ' "$log" || true)
if [ "$passwords" != 1 ]; then
    echo "check-run-command: the first user's password was printed $passwords times, not once" >&2
    exit 1
fi

kill -TERM "$server"
status=0
wait "$server" || status=$?
server=""
if [ "$status" != 0 ]; then
    echo "check-run-command: tools/run.sh exited $status on SIGTERM, not 0" >&2
    tail -20 "$log" >&2
    exit 1
fi
echo "check-run-command: tools/run.sh created the database, served $url and stopped cleanly"
