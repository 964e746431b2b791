# Sourced by tools/test.sh after the build: makes sure the local Firebird 3 server listens on
# 127.0.0.1:3050 with the alias dbwater, re-creates that database from the schema with
# build/asan/dbinit and exports what the server-mode tests need:
#   DROPLINE_TEST_SERVER_DB=localhost/3050:dbwater
#   DROPLINE_DB_PASSWORD=<the SYSDBA password>   (never printed)
# Works as root on a machine without systemd (the Debian init script starts fbguard); runs
# again without harm. Returns non-zero (never exits) when something fails.

# True once 127.0.0.1:3050 accepts a connection, trying for up to $1 seconds.
dropline_firebird_port_answers() {
    local tries
    for tries in $(seq 1 $(($1 * 2))); do
        (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && return 0
        sleep 0.5
    done
    return 1
}

dropline_firebird_server() {
    local conf_dir=/etc/firebird/3.0
    local data_dir=/var/lib/firebird/3.0/data
    local database="$data_dir/dbwater.fdb"
    local dbinit=build/asan/dbinit
    local sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)

    if [ ! -x "$dbinit" ]; then
        echo "firebird_server.sh: $dbinit is missing; build first" >&2
        return 1
    fi

    # Start the server unless the port already answers: through the Debian init script, or
    # (no init script, or it failed) by starting the guardian as the firebird user.
    if ! dropline_firebird_port_answers 2; then
        if [ -x /etc/init.d/firebird3.0 ]; then
            "${sudo[@]}" /etc/init.d/firebird3.0 start >/dev/null || true
        fi
        if ! dropline_firebird_port_answers 20 && ! pidof /usr/sbin/fbguard >/dev/null; then
            "${sudo[@]}" install -d -o firebird -g firebird /run/firebird3.0
            "${sudo[@]}" runuser -u firebird -- /usr/sbin/fbguard -daemon -forever \
                -pidfile /run/firebird3.0/firebird.pid >/dev/null 2>&1 || true
        fi
        if ! dropline_firebird_port_answers 30; then
            echo "firebird_server.sh: the Firebird server does not answer on 127.0.0.1:3050" >&2
            return 1
        fi
    fi

    # The alias the production connection string names.
    if ! "${sudo[@]}" grep -Eq '^[[:space:]]*dbwater[[:space:]]*=' "$conf_dir/databases.conf"; then
        echo "dbwater = $database" | "${sudo[@]}" tee -a "$conf_dir/databases.conf" >/dev/null
    fi

    local password
    password=$("${sudo[@]}" sed -n 's/^ISC_PASSWORD=//p' "$conf_dir/SYSDBA.password" |
        tr -d '"'"'")
    if [ -z "$password" ]; then
        echo "firebird_server.sh: no SYSDBA password in $conf_dir/SYSDBA.password" >&2
        return 1
    fi

    # A fresh database on every run, created through the server.
    "${sudo[@]}" rm -f "$database"
    local config
    config=$(mktemp --suffix=.toml)
    sed -e 's|^name = .*|name = "localhost/3050:dbwater"|' -e 's|^password = .*|password = ""|' \
        dropline.toml.sample >"$config"
    local admin_password
    admin_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    if ! DROPLINE_DB_PASSWORD="$password" "$dbinit" --config "$config" \
        --admin-password "$admin_password" --demo small >/dev/null; then
        rm -f "$config"
        echo "firebird_server.sh: could not create localhost/3050:dbwater" >&2
        return 1
    fi
    rm -f "$config"

    export DROPLINE_TEST_SERVER_DB=localhost/3050:dbwater
    export DROPLINE_DB_PASSWORD="$password"
    echo "Firebird server: localhost/3050:dbwater is ready"
}

dropline_firebird_server
