#!/usr/bin/env bash
# The nightly backup of the dropline database, taken by the Firebird server itself (gbak
# through its service manager: the server has the file open, nothing else may read it), then
# checked: restored into a scratch database on the same server, every table's row count
# compared with the database's own. Keeps the last N backups that passed. A failure is logged
# as an error (syslog/journal, tag dropline-backup) and the exit status is 1.
#
#   firebird_backup.sh [--database HOST/PORT:ALIAS] [--dir FOLDER] [--keep N] [--scratch FILE]
#
#   --database   the database as the instances name it (default localhost/3050:dbwater)
#   --dir        where the backups go; the Firebird server writes them, so the folder must be
#                writable by its user (default /var/backups/dropline)
#   --keep       how many checked backups to keep (default 14)
#   --scratch    the restore check's database file on the server (default
#                /var/lib/firebird/3.0/data/dropline-restore-check.fdb); dropped after the check
#
# The user and password come from ISC_USER and ISC_PASSWORD in the environment (the systemd
# service reads Firebird's own /etc/firebird/3.0/SYSDBA.password), never the command line.
set -euo pipefail

database=localhost/3050:dbwater
folder=/var/backups/dropline
keep=14
scratch=/var/lib/firebird/3.0/data/dropline-restore-check.fdb
isql=isql-fb

while [ $# -gt 0 ]; do
    case "$1" in
        --database) database=${2:?}; shift 2 ;;
        --dir) folder=${2:?}; shift 2 ;;
        --keep) keep=${2:?}; shift 2 ;;
        --scratch) scratch=${2:?}; shift 2 ;;
        *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done

fail() {
    echo "dropline-backup: $*" >&2
    logger -t dropline-backup -p user.err -- "$*" 2>/dev/null || true
    exit 1
}

[[ "$keep" =~ ^[1-9][0-9]*$ ]] || fail "--keep must be a whole number above 0, not '$keep'"
[[ "$database" =~ ^([^:/]+(/[0-9]+)?):(.+)$ ]] ||
    fail "--database must be HOST/PORT:ALIAS, not '$database'"
server=${BASH_REMATCH[1]}
alias=${BASH_REMATCH[3]}
[ -n "${ISC_USER:-}" ] && [ -n "${ISC_PASSWORD:-}" ] ||
    fail "ISC_USER and ISC_PASSWORD must name the database user"

stamp=$(date +%Y%m%d-%H%M%S)
name=$(basename "$alias" .fdb)
backup="$folder/$name-$stamp.fbk"
scratchDatabase="$server:$scratch"

# Every table's name and row count, one "NAME COUNT" line each, in name order.
rowCounts() {
    local tables statement=""
    tables=$("$isql" -q "$1" <<'SQL' | tr -s ' \n' '\n' | grep -E '^[A-Z0-9_$]+$' || true
set heading off;
select trim(rdb$relation_name) from rdb$relations
 where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null order by 1;
SQL
)
    [ -n "$tables" ] || return 1
    for table in $tables; do
        statement+="select '$table', count(*) from \"$table\";"$'\n'
    done
    printf 'set heading off;\n%s' "$statement" | "$isql" -q "$1" | awk 'NF == 2 { print $1, $2 }'
}

# Runs gbak through the server's service manager; the server reads and writes the files.
gbakOnServer() {
    gbak -se "$server:service_mgr" "$@" 2>&1
}

# The backup is the database as it was when gbak began; rows written meanwhile are not in it.
# So the counts are read just before and just after it, and each table of the restored copy
# must have a count within that span: equal to both when nobody wrote.
before=$(rowCounts "$database") || fail "the row counts of $database could not be read"
output=$(gbakOnServer -b -g "$alias" "$backup") ||
    fail "the backup of $database into $backup failed: $output"
after=$(rowCounts "$database") || fail "the row counts of $database could not be read"
output=$(gbakOnServer -c -rep "$backup" "$scratch") ||
    fail "the backup $backup does not restore: $output"
restored=$(rowCounts "$scratchDatabase") || fail "the restored copy of $backup cannot be read"
echo 'drop database;' | "$isql" -q "$scratchDatabase" >/dev/null 2>&1 || true
differences=$(awk '
    FILENAME == ARGV[1] { low[$1] = $2; high[$1] = $2; next }
    FILENAME == ARGV[2] { if ($2 < low[$1]) low[$1] = $2; if ($2 > high[$1]) high[$1] = $2; next }
    { seen[$1] = 1
      if (!($1 in low)) print $1 ": only in the copy"
      else if ($2 < low[$1] || $2 > high[$1])
          print $1 ": " $2 " rows in the copy, " low[$1] "-" high[$1] " in the database" }
    END { for (t in low) if (!(t in seen)) print t ": missing from the copy" }
' <(echo "$before") <(echo "$after") <(echo "$restored"))
[ -z "$differences" ] ||
    fail "the restored copy of $backup does not match $database: $differences"

# Keep the newest N checked backups of this database.
ls -1t "$folder/$name"-*.fbk 2>/dev/null | tail -n +$((keep + 1)) | while read -r old; do
    rm -f -- "$old"
done
echo "dropline-backup: $backup checked: $(echo "$before" | wc -l) tables, row counts equal"
