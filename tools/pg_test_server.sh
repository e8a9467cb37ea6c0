#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server for the lobby server's tests.
#
# Usage: tools/pg_test_server.sh start|stop DIR
#
# start: makes a database cluster in DIR/data (initdb, trust authentication for the one local user
# "lobby"), starts it with pg_ctl listening on no network address at all, only on a socket in DIR, and
# creates the databases "ostrel" and "lobbytest". The server runs as a non-root user: the caller when it
# is not root, else the "postgres" account, which then owns DIR. The tests find it through
# BRENNAGARD_LOBBY_PG_DIR=DIR (the socket's directory; port 5432 inside it).
# stop: stops the server of DIR (nothing when none runs) and removes DIR.
set -euo pipefail

action="${1:-}"
dir="${2:-}"
if [[ -z "$action" || -z "$dir" ]]; then
    echo "usage: $0 start|stop DIR" >&2
    exit 2
fi
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [[ -z "$bin" || ! -x "$bin/pg_ctl" ]]; then
    echo "pg_test_server: no PostgreSQL server programs (tools/setup.sh installs them)" >&2
    exit 1
fi

as_owner() {
    if [[ "$(id -u)" -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    [[ "$(id -u)" -eq 0 ]] && chown postgres "$dir"
    chmod 700 "$dir"
    if [[ ! -f "$dir/data/PG_VERSION" ]]; then
        as_owner "$bin/initdb" -D "$dir/data" -A trust -U lobby -E UTF8 --no-instructions >"$dir/initdb.log"
    fi
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses='' -k $dir -p 5432 -c fsync=off" start >/dev/null
    for database in ostrel lobbytest; do
        as_owner "$bin/psql" -h "$dir" -p 5432 -U lobby -d postgres -qAt \
            -c "SELECT 1 FROM pg_database WHERE datname = '$database'" | grep -q 1 ||
            as_owner "$bin/createdb" -h "$dir" -p 5432 -U lobby "$database"
    done
    # The tests run as the caller: the socket's directory must be open to it.
    chmod 755 "$dir"
    echo "$dir"
    ;;
stop)
    if [[ -d "$dir/data" ]]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
