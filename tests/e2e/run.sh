#!/usr/bin/env bash
# Browser tests. Builds nothing: starts build/asan/dropline (or build/release, or the build
# folder in DROPLINE_BUILD) on a fresh embedded database, on a free loopback port, runs
# tests/e2e/*.test.mjs with node's test runner in headless Chromium, and stops the server.
# Sessions of gone pages end after 4 s here, so the idle rule is tested too. Arguments, when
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
# Two more modules on screens of this shell, so tabs can be opened and closed.
isql-fb -q -ch UTF8 -user SYSDBA "$work/e2e.fdb" > /dev/null <<'SQL'
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (10, 'Касса', 'Tframe_kassa', 21);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (11, 'Пациенты', 'Tframe_patients', 29);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME) values (1, true, 10, 1, current_timestamp);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME) values (1, true, 11, 1, current_timestamp);
commit;
SQL
# A small order book inside the register's default range (yesterday and today): driver 1
# serves two regions, driver 2 one; the drivers' names sort the other way round to their IDs.
# Three more clients last ordered 40, 70 and 100 days ago, for the home screen's lists.
isql-fb -b -q -ch UTF8 -user SYSDBA "$work/e2e.fdb" > /dev/null <<'SQL'
insert into TB_GOODS (ID, NM, SHNM, PRICE, QTY, CRUSRID, CRTIME, STSCD) values (1, 'Вода питьевая 19 л', 'Вода 19л', 150, 0, 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) values (1, 'Яковлев Олег', '+7 900 000-00-01', 'А001АА', 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) values (2, 'Борисов Иван', '+7 900 000-00-02', 'В002ВВ', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (1, 'Центр', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (2, 'Заречье', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (3, 'Северный', 1, current_timestamp, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (1, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (2, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (3, 2);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (1, 'ООО Ромашка', 2, current_date, 'Д-001', '+7 911 111-11-11', 1, 1, 1, 1, 'ул. Ленина, 1', 40, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (2, 'Петрова Анна', 1, current_date, 'Д-002', '+7 911 222-22-22', 1, 1, 2, 1, 'ул. Речная, 5', 10, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (3, 'ИП Сидоров', 3, current_date, 'Д-003', '+7 911 333-33-33', 1, 2, 3, 1, 'пр. Мира, 12', 20, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT, REMARK) values (1, 'E2E-001', current_date - 1, 1, 'Д-001', 4, 2, 1, current_timestamp, 1, 1, 4, 150, 1, 1, 1, 1, 'Позвонить за час');
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (2, 'E2E-002', current_date, 1, 'Д-001', 3, 3, 1, current_timestamp, 1, 0, 3, 150, 1, 1, 1, 2);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (3, 'E2E-003', current_date, 2, 'Д-002', 2, 0, 1, current_timestamp, 2, 0, 2, 150, 1, 1, 2, 3);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (4, 'E2E-004', current_date, 3, 'Д-003', 5, 1, 1, current_timestamp, 1, 0, 5, 140, 1, 2, 3, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (4, 'Лапин Олег', 1, current_date - 400, 'Д-004', '+7 911 444-44-44', 1, 1, 1, 1, 'ул. Лесная, 4', 30, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (5, 'Сомова Ирина', 1, current_date - 400, 'Д-005', '+7 911 555-55-55', 1, 1, 2, 1, 'ул. Полевая, 7', 30, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (6, 'ООО Дальний', 2, current_date - 400, 'Д-006', '+7 911 666-66-66', 1, 2, 3, 1, 'ул. Дальняя, 9', 30, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (5, 'E2E-005', current_date - 40, 4, 'Д-004', 6, 2, 1, current_timestamp, 1, 1, 6, 150, 1, 1, 1, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (6, 'E2E-006', current_date - 70, 5, 'Д-005', 4, 4, 1, current_timestamp, 1, 1, 4, 150, 1, 1, 2, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (7, 'E2E-007', current_date - 100, 6, 'Д-006', 8, 1, 1, current_timestamp, 1, 1, 8, 150, 1, 2, 3, 1);
set generator GEN_TB_GOODS_ID to 1;
set generator GEN_TB_DRIVER_ID to 2;
set generator GEN_TB_CLIENTS_ID to 6;
set generator GEN_TB_ORDERS_ID to 7;
commit;
SQL

"$build/dropline" "$work/dropline.toml" > "$work/server.log" 2>&1 &
server=$!
url="http://127.0.0.1:$port/dropline"
for _ in $(seq 1 100); do
    if python3 -c "import urllib.request; urllib.request.urlopen('$url')" 2>/dev/null; then
        break
    fi
    kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.2
done

status=0
# A second server on the taken port fails with the system's text and a non-zero exit.
if "$build/dropline" "$work/dropline.toml" > "$work/second.log" 2>&1 ||
   ! grep -q "Address already in use" "$work/second.log"; then
    echo "tests/e2e: a second server on a taken port did not fail as it should" >&2
    cat "$work/second.log" >&2
    status=1
fi

DROPLINE_URL="$url" DROPLINE_ADMIN_PASSWORD="$password" \
    DROPLINE_SHOTS="$root/test-results" node --test --test-concurrency=1 "${@:-tests/e2e/}" || status=$?

kill -TERM "$server"
if ! wait "$server"; then
    echo "tests/e2e: the server did not stop cleanly on SIGTERM" >&2
    cat "$work/server.log" >&2
    status=1
fi
server=""
exit $status
