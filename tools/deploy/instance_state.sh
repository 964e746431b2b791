#!/usr/bin/env bash
# Drains, readmits or shows the dropline instances behind HAProxy, through its runtime socket.
#
#   tools/deploy/instance_state.sh drain TAG    no new sessions; open ones go on until they end
#   tools/deploy/instance_state.sh ready TAG    takes new sessions again
#   tools/deploy/instance_state.sh show         every instance: its state and connections
#
# The socket is /run/haproxy/admin.sock unless HAPROXY_SOCKET names another. Needs socat.
set -euo pipefail
socket=${HAPROXY_SOCKET:-/run/haproxy/admin.sock}
backend=dropline_instances

ask() { echo "$1" | socat stdio "unix-connect:$socket"; }

case "${1:-}" in
    drain | ready)
        [[ "${2:-}" =~ ^[A-Za-z0-9]{1,8}$ ]] || { echo "name the instance's tag" >&2; exit 2; }
        # Weight 0 also stops new pages that the browser's cookie would send there; the
        # pages' own requests still reach it.
        weight=$([ "$1" = drain ] && echo 0 || echo 100%)
        answer=$(ask "set server $backend/$2 state $1"; ask "set weight $backend/$2 $weight")
        # HAProxy answers an empty line on success, a message otherwise.
        if [ -n "$(echo "$answer" | tr -d '[:space:]')" ]; then
            echo "$answer" >&2
            exit 1
        fi
        ;;
    show)
        # One line per instance: its tag, its state (UP, DOWN, DRAIN, MAINT; "UP 1/2" while a
        # check is changing it) and the connections it serves now.
        ask "show stat" | awk -F, -v b=$backend '$1 == b && $2 != "BACKEND" {
            print $2 "\t" $18 "\tconnections " $5 }'
        ;;
    *)
        sed -n '2,9p' "$0" >&2
        exit 2
        ;;
esac
