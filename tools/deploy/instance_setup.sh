#!/usr/bin/env bash
# Sets up one dropline instance of several on this machine, as root: its own configuration
# (a copy of the given one with its own port, tag and cache folder, trusting the proxy on this
# machine) in /srv/dropline-TAG, and its own service dropline@TAG (a systemd template unit
# running build/release/dropline of this checkout), enabled and started.
#
#   tools/deploy/instance_setup.sh --config dropline.toml TAG PORT [--proxy 127.0.0.1]
#       [--address 127.0.0.1]
#
# --proxy is the address HAProxy connects from; --address the one the instance listens on
# (another machine's HAProxy needs this machine's address).
set -euo pipefail
cd "$(dirname "$0")/../.."

config=""
proxy=127.0.0.1
address=127.0.0.1
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
        --config) config=${2:?}; shift 2 ;;
        --proxy) proxy=${2:?}; shift 2 ;;
        --address) address=${2:?}; shift 2 ;;
        -*) sed -n '2,13p' "$0" >&2; exit 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
fail() {
    echo "instance_setup.sh: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run as root"
[ -f "$config" ] || fail "--config must name the dropline.toml to copy"
[ ${#positional[@]} -eq 2 ] || fail "name the instance's TAG and PORT"
tag=${positional[0]}
port=${positional[1]}
[[ "$tag" =~ ^[A-Za-z0-9]{1,8}$ ]] || fail "the tag must be 1 to 8 letters and digits"
[[ "$port" =~ ^[0-9]{1,5}$ ]] || fail "the port must be a number"
[[ "$proxy" =~ ^[0-9.:a-fA-F]+$ && "$address" =~ ^[0-9.:a-fA-F]+$ ]] ||
    fail "--proxy and --address must be numeric addresses"
[ -x build/release/dropline ] || fail "build/release/dropline is missing (bash tools/run.sh builds it)"

folder=/srv/dropline-$tag
start=$(cd "$(dirname "$config")" && pwd)
install -d -m 750 "$folder"
sed -e "s|^address = .*|address = \"$address\"|" -e "s|^port = .*|port = $port|" \
    -e "s|^instance = .*|instance = \"$tag\"|" \
    -e "s|^trusted_proxies = .*|trusted_proxies = [\"$proxy\"]|" \
    -e "s|^start = .*|start = \"$start\"|" -e "s|^cache = .*|cache = \"$folder/cache\"|" \
    -e "s|^temp = .*|temp = \"$folder/temp\"|" "$config" >"$folder/dropline.toml"
grep -q "^instance = \"$tag\"" "$folder/dropline.toml" ||
    echo "instance = \"$tag\"" | sed -i "/^\[http\]/r /dev/stdin" "$folder/dropline.toml"
chmod 600 "$folder/dropline.toml"

cat >/etc/systemd/system/dropline@.service <<UNIT
[Unit]
Description=Dropline instance %i
After=network-online.target firebird3.0.service

[Service]
ExecStart=$PWD/build/release/dropline /srv/dropline-%i/dropline.toml
WorkingDirectory=/srv/dropline-%i
Restart=on-failure
KillSignal=SIGTERM
TimeoutStopSec=30

[Install]
WantedBy=multi-user.target
UNIT
systemctl daemon-reload
systemctl enable --now "dropline@$tag"
echo "dropline@$tag serves http://$address:$port (configuration $folder/dropline.toml)"
