#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the ODBC tests, started once per test run.
#
#   pg_fixture.sh start <state-dir> <psqlodbc-driver>
#   pg_fixture.sh stop  <state-dir>
#
# start: initdb in a new folder under /tmp (as the postgres user when run as root, since
# initdb refuses root), a server on a free loopback port with a random password, and
# <state-dir>/pg.env (PORT, USER, PASSWORD, CLUSTER, PGBIN) and <state-dir>/odbc.ini (a
# DSN "tavelin_pg") for the tests. When no server can start, it says so and leaves no
# pg.env: the tests that need it are then skipped. stop: the server goes and the folder
# with it.
set -uo pipefail

action=${1:?start or stop}
state=${2:?state folder}

run_as_server_user() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state/pg.env" ] || return 0
  # shellcheck disable=SC1091
  . "$state/pg.env"
  if [ -n "${CLUSTER:-}" ] && [ -d "$CLUSTER" ]; then
    run_as_server_user "$PGBIN/pg_ctl" -D "$CLUSTER/data" -m immediate -w stop >/dev/null 2>&1
    rm -rf "$CLUSTER"
  fi
  rm -f "$state/pg.env" "$state/odbc.ini"
}

case "$action" in
  start)
    driver=${3:-}
    mkdir -p "$state"
    stop_cluster
    pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
      echo "pg_fixture: PostgreSQL is not installed; the PostgreSQL tests are skipped"
      exit 0
    fi
    if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
      echo "pg_fixture: running as root without a postgres user; the PostgreSQL tests are skipped"
      exit 0
    fi
    cluster=$(mktemp -d /tmp/tv-pg-XXXXXX)
    chmod 700 "$cluster"
    [ "$(id -u)" = 0 ] && chown postgres: "$cluster"
    password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
    printf '%s\n' "$password" >"$cluster/pw"
    [ "$(id -u)" = 0 ] && chown postgres: "$cluster/pw"
    if ! run_as_server_user "$pgbin/initdb" -D "$cluster/data" -U tavelin --pwfile="$cluster/pw" \
        -A scram-sha-256 -E UTF8 --locale=C >"$cluster/initdb.log" 2>&1; then
      echo "pg_fixture: initdb failed; the PostgreSQL tests are skipped"
      cat "$cluster/initdb.log"
      rm -rf "$cluster"
      exit 0
    fi
    rm -f "$cluster/pw"
    for port in $(shuf -i 20000-60000 -n 25); do
      if run_as_server_user "$pgbin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
          -o "-p $port -c listen_addresses=127.0.0.1 -k $cluster -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
          start >/dev/null 2>&1; then
        umask 077
        cat >"$state/pg.env" <<ENV
PORT=$port
USER=tavelin
PASSWORD=$password
CLUSTER=$cluster
PGBIN=$pgbin
ENV
        cat >"$state/odbc.ini" <<INI
[tavelin_pg]
Driver=$driver
Servername=127.0.0.1
Port=$port
Database=postgres
INI
        echo "pg_fixture: PostgreSQL listens on 127.0.0.1:$port ($cluster)"
        exit 0
      fi
    done
    echo "pg_fixture: the server did not start; the PostgreSQL tests are skipped"
    tail -n 20 "$cluster/server.log" 2>/dev/null
    rm -rf "$cluster"
    exit 0
    ;;
  stop)
    stop_cluster
    exit 0
    ;;
  *)
    echo "usage: $0 start|stop <state-dir> [driver]" >&2
    exit 2
    ;;
esac
