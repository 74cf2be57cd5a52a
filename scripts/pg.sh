#!/usr/bin/env bash
# A throwaway PostgreSQL server on a loopback port, for the report-database tests and benches.
#   scripts/pg.sh start        starts a new cluster in a temporary directory and prints the shell
#                              lines that export NORVALE_TEST_PG (the ODBC connection string) and
#                              NORVALE_PG_DIR (the cluster's directory); exit 1 when it cannot
#   scripts/pg.sh stop DIR     stops that cluster and removes its directory
# Usage: pg_env=$(scripts/pg.sh start) && eval "$pg_env"; ...; scripts/pg.sh stop "$NORVALE_PG_DIR"
# The cluster trusts local connections on 127.0.0.1 only; it holds nothing but test data. Its data,
# socket and log live in the temporary directory: the system's PostgreSQL service and clusters are
# never started or touched (scripts/setup.sh installs the server without creating any).
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
    # initdb and the server refuse to run as root.
    as_owner=(runuser -u postgres --)
fi

log() { echo "pg.sh: $*" >&2; }

start() {
    [[ -n "$bindir" && -x "$bindir/initdb" ]] || { log "PostgreSQL is not installed"; return 1; }
    local dir
    dir=$(mktemp -d /tmp/norv-pg.XXXXXX)
    [[ ${#as_owner[@]} -eq 0 ]] || chown postgres: "$dir"
    chmod 0700 "$dir"
    if ! "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U norvale --auth=trust --encoding=UTF8 \
        --no-locale >"$dir/initdb.log" 2>&1; then
        log "initdb failed:"; cat "$dir/initdb.log" >&2; rm -rf "$dir"; return 1
    fi
    local port tries=0
    while ((tries < 8)); do
        tries=$((tries + 1))
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        # A port that answers is taken; try another.
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
        if "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off" start >/dev/null 2>&1; then
            if "${as_owner[@]}" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U norvale norvale_test; then
                echo "export NORVALE_PG_DIR='$dir'"
                echo "export NORVALE_TEST_PG='Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$port;Database=norvale_test;Uid=norvale;'"
                return 0
            fi
            "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
            break
        fi
    done
    log "the server did not start:"; cat "$dir/server.log" >&2 2>/dev/null || true
    rm -rf "$dir"
    return 1
}

stop() {
    local dir=${1:-}
    [[ -n "$dir" && -d "$dir/data" ]] || return 0
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}

case "${1:-}" in
    start) start ;;
    stop) stop "${2:-}" ;;
    *) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
