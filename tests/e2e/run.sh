#!/usr/bin/env bash
# Browser tests. Builds nothing: for each of tests/e2e/*.test.mjs, starts build/asan/dropline
# (or build/release, or the build folder in DROPLINE_BUILD) on a fresh embedded database with
# the rows the file asks for, on a free loopback port, runs the file with node's test runner in
# headless Chromium, and stops the server.
# Sessions of silent pages end after 4 s here (signed-in ones after 20 s), so the time-outs are
# tested too; the server's log is in DROPLINE_SERVER_LOG. Arguments, when
# given, name the test files to run instead of all of them.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${DROPLINE_BUILD:-build/asan}
[ -x "$build/dropline" ] || build=build/release
if [ ! -x "$build/dropline" ] || [ ! -x "$build/dbinit" ]; then
    echo "tests/e2e: no built dropline and dbinit in build/asan or build/release" >&2
    exit 1
fi
# intercept_tls_get_addr=0: see tests/CMakeLists.txt.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:intercept_tls_get_addr=0"
export ASAN_OPTIONS="detect_odr_violation=0"
# The browser tests use an embedded database of their own, not a server's credentials.
unset DROPLINE_DB_PASSWORD

work=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password="E2e-$(date +%s)-pw"
cat > "$work/dropline.toml" <<TOML
[http]
address = "127.0.0.1"
port = $port
path = "/dropline"
[database]
name = "e2e.fdb"
user = "SYSDBA"
password = ""
pool_size = 2
[folders]
start = "."
files = "$root/files"
cache = "cache"
temp = "temp"
[session]
idle_timeout_ms = 4000
page_timeout_ms = 20000
[tls]
enabled = false
certificate = "cert.pem"
key = "key.pem"
root_certificate = "root.pem"
min_version = "1.2"
verify_peer = false
[passwords]
scramble_key = 19229
scramble_multiplier = 28469
scramble_increment = 10907
TOML

server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$build/dbinit" --config "$work/dropline.toml" --admin-password "$password" > "$work/dbinit.log" 2>&1 ||
    { cat "$work/dbinit.log" >&2; exit 1; }
cp "$work/e2e.fdb" "$work/base.fdb"

# Each test file names the data it needs in a line "// seeds: <name> ..." (files in
# tests/e2e/seeds/) and runs against a fresh copy of the new database with just those rows.
seed() {
    cp "$work/base.fdb" "$work/e2e.fdb"
    local names
    names=$(sed -n 's|^// seeds: ||p' "$1" | head -n 1)
    for name in $names; do
        isql-fb -b -q -ch UTF8 -user SYSDBA "$work/e2e.fdb" < "tests/e2e/seeds/$name.sql" > /dev/null ||
            { echo "tests/e2e: seed '$name' of $1 failed" >&2; return 1; }
    done
}

url="http://127.0.0.1:$port/dropline"
start_server() {
    "$build/dropline" "$work/dropline.toml" > "$work/server.log" 2>&1 &
    server=$!
    for _ in $(seq 1 100); do
        if python3 -c "import urllib.request; urllib.request.urlopen('$url')" 2>/dev/null; then
            return 0
        fi
        kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; return 1; }
        sleep 0.2
    done
}

# A clean stop ends every open session before the database client goes, and says nothing
# alarming: no error or warning from the stop signal on.
stop_server() {
    kill -TERM "$server"
    if ! wait "$server"; then
        echo "tests/e2e: the server did not stop cleanly on SIGTERM" >&2
        cat "$work/server.log" >&2
        server=""
        return 1
    fi
    server=""
    if sed -n '/signal 15 received/,$p' "$work/server.log" | grep -E '\[(error|warning|critical)\]' >&2; then
        echo "tests/e2e: the stop logged the errors or warnings above" >&2
        return 1
    fi
}

status=0
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(tests/e2e/*.test.mjs)
first=1
for file in "${files[@]}"; do
    seed "$file" || { status=1; continue; }
    start_server || exit 1
    if [ $first = 1 ]; then
        first=0
        # A second server on the taken port fails with the system's text and a non-zero exit.
        if "$build/dropline" "$work/dropline.toml" > "$work/second.log" 2>&1 ||
           ! grep -q "Address already in use" "$work/second.log"; then
            echo "tests/e2e: a second server on a taken port did not fail as it should" >&2
            cat "$work/second.log" >&2
            status=1
        fi
    fi
    DROPLINE_URL="$url" DROPLINE_ADMIN_PASSWORD="$password" DROPLINE_SERVER_LOG="$work/server.log" \
        DROPLINE_SHOTS="$root/test-results" node --test --test-concurrency=1 "$file" || status=$?
    stop_server || status=1
done
exit $status
