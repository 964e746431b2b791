#!/usr/bin/env bash
# Sets up this machine's Firebird 3 server for dropline instances, as root:
#   - installs the server (SuperServer: one process opens the file, everything attaches
#     through it, backups included), listening on --listen;
#   - sets the SYSDBA password you choose (asked for, or DROPLINE_DB_PASSWORD) and writes it
#     only into the configurations: Firebird's own SYSDBA.password and the dropline.toml given;
#   - moves the embedded database file (--database) under the server's data folder with an
#     alias, and points dropline.toml at "localhost/3050:ALIAS";
#   - installs the nightly backup (tools/deploy/firebird_backup.sh as a systemd timer), which
#     keeps the last --keep backups, each checked by a restore.
#
#   tools/deploy/firebird_setup.sh --config dropline.toml [--database data/dropline.fdb]
#       [--alias dbwater] [--listen 127.0.0.1] [--backup-dir /var/backups/dropline]
#       [--keep 14] [--at 02:30]
#
# Stop every dropline instance that uses the file first. Run again, it changes only what differs.
set -euo pipefail
cd "$(dirname "$0")/../.."

config=""
database=""
alias=dbwater
listen=127.0.0.1
backups=/var/backups/dropline
keep=14
at=02:30
conf=/etc/firebird/3.0
data=/var/lib/firebird/3.0/data

fail() {
    echo "firebird_setup.sh: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --config) config=${2:?}; shift 2 ;;
        --database) database=${2:?}; shift 2 ;;
        --alias) alias=${2:?}; shift 2 ;;
        --listen) listen=${2:?}; shift 2 ;;
        --backup-dir) backups=${2:?}; shift 2 ;;
        --keep) keep=${2:?}; shift 2 ;;
        --at) at=${2:?}; shift 2 ;;
        *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done

[ "$(id -u)" -eq 0 ] || fail "run as root"
[ -f "$config" ] || fail "--config must name the instances' dropline.toml"
[[ "$alias" =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || fail "--alias must be letters, digits and _"
[[ "$listen" =~ ^[0-9.:a-fA-F]+$ ]] || fail "--listen must be a numeric address"
[[ "$keep" =~ ^[1-9][0-9]*$ ]] || fail "--keep must be a whole number above 0"
[[ "$at" =~ ^[0-2][0-9]:[0-5][0-9]$ ]] || fail "--at must be HH:MM"
[[ "$backups" =~ ^/[A-Za-z0-9_./-]+$ ]] || fail "--backup-dir must be an absolute folder"

# The password: from the environment, else asked twice. Quotes and backslashes are refused so
# that it needs no escaping in the configuration files.
password=${DROPLINE_DB_PASSWORD:-}
if [ -z "$password" ]; then
    read -r -s -p "New SYSDBA password: " password; echo
    read -r -s -p "Once more: " again; echo
    [ "$password" = "$again" ] || fail "the two passwords differ"
fi
[ ${#password} -ge 8 ] || fail "the password must have at least 8 characters"
[[ "$password" =~ ^[^\"\'\\[:space:]]+$ ]] || fail "the password must not hold quotes, \\ or spaces"

missing=()
for package in firebird3.0-server firebird3.0-utils; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Sets `key = value` in firebird.conf (replacing the line, commented or not).
setting() {
    if grep -Eq "^[#[:space:]]*$1[[:space:]]*=" "$conf/firebird.conf"; then
        sed -i -E "s|^[#[:space:]]*$1[[:space:]]*=.*|$1 = $2|" "$conf/firebird.conf"
    else
        echo "$1 = $2" >>"$conf/firebird.conf"
    fi
}
setting ServerMode Super
setting RemoteBindAddress "$listen"

restartServer() {
    if command -v systemctl >/dev/null && systemctl is-system-running >/dev/null 2>&1; then
        systemctl restart firebird3.0
    else
        /etc/init.d/firebird3.0 restart
    fi
    for _ in $(seq 1 60); do
        (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && return 0
        sleep 0.5
    done
    fail "the Firebird server does not answer on port 3050"
}
restartServer

# The database under the server's data folder, with its alias.
target="$data/$alias.fdb"
if [ -n "$database" ]; then
    [ -f "$database" ] || fail "no database file $database"
    if fuser "$database" >/dev/null 2>&1; then
        fail "$database is open (stop the dropline instances first)"
    fi
    [ ! -e "$target" ] || fail "$target exists already; move it away first"
    install -o firebird -g firebird -m 660 "$database" "$target"
    mv "$database" "$database.moved-to-server"
    echo "$database is now $target (the old file is kept as $database.moved-to-server)"
fi
[ -f "$target" ] || fail "no database $target yet: give the embedded file with --database"
sed -i -E "/^[[:space:]]*$alias[[:space:]]*=/d" "$conf/databases.conf"
echo "$alias = $target" >>"$conf/databases.conf"

# The new password, set by SYSDBA with the old one (from Firebird's own file); the statement
# goes through isql's input, never a command line. It is given on a connection to the
# database: the server refuses remote connections to its security database itself.
old=$(sed -n 's/^ISC_PASSWORD=//p' "$conf/SYSDBA.password" | tr -d "\"'")
if ! ISC_USER=SYSDBA ISC_PASSWORD="$password" isql-fb -q "localhost:$target" \
        </dev/null >/dev/null 2>&1; then
    echo "alter user SYSDBA password '${password//\'/\'\'}';" |
        ISC_USER=SYSDBA ISC_PASSWORD="$old" isql-fb -q "localhost:$target" ||
        fail "the SYSDBA password could not be changed"
fi
# As sed's replacement text: & and | stand for themselves.
replacement=$(printf '%s' "$password" | sed -e 's/[&|]/\\&/g')
sed -i -E "s|^ISC_PASSWORD=.*|ISC_PASSWORD=\"$replacement\"|" "$conf/SYSDBA.password"
chmod 600 "$conf/SYSDBA.password"

# The instances' configuration: the server database and its password, readable by its owner.
sed -i -E -e "s|^name = .*|name = \"localhost/3050:$alias\"|" \
    -e "s|^user = .*|user = \"SYSDBA\"|" -e "s|^password = .*|password = \"$replacement\"|" "$config"
chmod 600 "$config"

# The nightly backup.
install -m 755 tools/deploy/firebird_backup.sh /usr/local/sbin/dropline-backup
install -d -o firebird -g firebird -m 750 "$backups"
cat >/etc/systemd/system/dropline-backup.service <<UNIT
[Unit]
Description=Backup of the dropline database, checked by a restore
After=firebird3.0.service

[Service]
Type=oneshot
EnvironmentFile=$conf/SYSDBA.password
ExecStart=/usr/local/sbin/dropline-backup --database localhost/3050:$alias --dir $backups --keep $keep
UNIT
cat >/etc/systemd/system/dropline-backup.timer <<UNIT
[Unit]
Description=Nightly backup of the dropline database

[Timer]
OnCalendar=*-*-* $at:00
Persistent=true

[Install]
WantedBy=timers.target
UNIT
if command -v systemctl >/dev/null && systemctl is-system-running >/dev/null 2>&1; then
    systemctl daemon-reload
    systemctl enable --now dropline-backup.timer
    echo "Backups: every night at $at into $backups (systemctl start dropline-backup now)"
else
    echo "No systemd here: run /usr/local/sbin/dropline-backup from cron instead" >&2
fi
echo "Firebird: localhost/3050:$alias is ready; $config points at it"
