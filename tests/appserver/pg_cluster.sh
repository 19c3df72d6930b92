#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, on a loopback port:
#   pg_cluster.sh start STATE_DIR GENDB   creates it, loads the demo data
#   pg_cluster.sh stop STATE_DIR          stops it and deletes it
# STATE_DIR/connection then holds host, port, database, user and password, one
# "key=value" a line. Without PostgreSQL's server programs, start writes the
# reason to STATE_DIR/unavailable instead and succeeds, and the PostgreSQL test
# cases skip with that reason.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state directory}

stop_cluster() {
    [ -f "$state/datadir" ] || return 0
    local dir bindir
    dir=$(cat "$state/datadir")
    bindir=$(cat "$state/bindir" 2>/dev/null || true)
    if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$dir" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    rm -f "$state/datadir" "$state/bindir" "$state/connection"
}

# Runs a command as the cluster's owner: initdb refuses root, so when root the
# cluster belongs to the postgres system user.
as_owner() {
    local dir=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

unavailable() {
    echo "$1" >"$state/unavailable"
    echo "pg_cluster: PostgreSQL tests will be skipped: $1"
    exit 0
}

find_bindir() {
    local d
    if command -v pg_config >/dev/null 2>&1; then
        d=$(pg_config --bindir 2>/dev/null || true)
        [ -x "$d/initdb" ] && { echo "$d"; return; }
    fi
    for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        [ -x "$d/initdb" ] && { echo "$d"; return; }
    done
    d=$(dirname "$(command -v initdb 2>/dev/null || echo /nonexistent/initdb)")
    [ -x "$d/initdb" ] && echo "$d"
    return 0
}

free_port() {
    local port
    for port in $(shuf -i 20000-40000 -n 50); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    return 1
}

case "$action" in
stop)
    stop_cluster
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop STATE_DIR [GENDB]" >&2
    exit 2
    ;;
esac

gendb=${3:?path of qti-gendb}
mkdir -p "$state"
stop_cluster # a cluster left over by an interrupted run
rm -f "$state/unavailable"

bindir=$(find_bindir)
[ -n "$bindir" ] || unavailable "no se encontraron los programas del servidor PostgreSQL (initdb, pg_ctl)"
if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
    unavailable "se ejecuta como root y no existe el usuario postgres que sería dueño del servidor"
fi

# The server's user must reach the folder: as root, a TMPDIR of root's own may
# be closed to it.
tmp=${TMPDIR:-/tmp}
[ "$(id -u)" -eq 0 ] && tmp=/tmp
dir=$(mktemp -d "$tmp/qti-pg.XXXXXX")
echo "$dir" >"$state/datadir"
# From here on a failure takes the half-made cluster down with it.
trap 'stop_cluster' ERR
echo "$bindir" >"$state/bindir"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" >"$dir/pwfile"
chmod 600 "$dir/pwfile"
[ "$(id -u)" -eq 0 ] && chown -R postgres "$dir"

if ! as_owner "$dir" "$bindir/initdb" -D "$dir/data" -U qti --pwfile="$dir/pwfile" \
    --auth=scram-sha-256 -E UTF8 --locale=C >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    stop_cluster
    exit 1
fi

started=""
for attempt in 1 2 3; do
    port=$(free_port) || break
    if as_owner "$dir" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        start >/dev/null 2>&1; then
        started=yes
        break
    fi
done
if [ -z "$started" ]; then
    cat "$dir/server.log" >&2 || true
    stop_cluster
    exit 1
fi

export PGPASSWORD="$password"
"$bindir/createdb" -h 127.0.0.1 -p "$port" -U qti qti
"$gendb" --postgresql "host=127.0.0.1 port=$port dbname=qti user=qti" >/dev/null

umask 077
cat >"$state/connection" <<END
host=127.0.0.1
port=$port
database=qti
user=qti
password=$password
END
echo "pg_cluster: PostgreSQL listening on 127.0.0.1:$port, demo data loaded"
