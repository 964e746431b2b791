#!/usr/bin/env bash
# Runs every benchmark once on the small demo data, so that one which no longer runs, or no
# longer measures the work it times, fails (each exits non-zero with a line saying why). The
# times it prints are not checked: on small data and a busy machine they mean nothing.
#
#   tools/bench/check_all.sh [BUILD]   BUILD: a release build (default build/release, made by
#                                      tools/setup.sh run)
set -euo pipefail
cd "$(dirname "$0")/../.."
bench=${1:-build/release}/tools/bench
failed=()
run() {
    echo "== $*"
    if ! "$@"; then
        failed+=("$*")
    fi
}
run "$bench/orders_bench" small 2
run "$bench/clients_bench" small 2
run "$bench/db_fetch_bench" small 2
run "$bench/sheets_bench" 2 small
run "$bench/report_bench" 2 small
run "$bench/history_bench" 2 small
run "$bench/plan_bench" 2 small
run "$bench/driver_bench" 5 5
run "$bench/sessions/sessions_bench" 20 5
run python3 tools/bench/xls_write.py "$bench/xls_write_bench" --samples 2 1000
run bash tools/bench/ui_bench.sh 1 small "${1:-build/release}"
# hostile/hostile_bench is not run here: its exit status holds its operator p99 target, a time,
# which a busy CI machine misses now and then. cluster/cluster_bench neither, for its proxy
# ratio; tests/cluster runs the same cluster with the tests.
if [ ${#failed[@]} -gt 0 ]; then
    echo "benchmarks failed: ${failed[*]}" >&2
    exit 1
fi
echo "every benchmark ran and measured"
