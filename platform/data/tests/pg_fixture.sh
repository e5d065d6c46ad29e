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
#
# Two test runs of one build at once share the server (each test makes a database of its
# own): every run that started or found it (the ctest process, the script's parent) is
# listed in <state-dir>/runs, and the last one to stop stops it. A run that was killed
# before its stop is dropped from the list by the next start or stop.
set -uo pipefail

action=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"
runs="$state/runs"
# One start or stop at a time.
exec 9>"$state/lock"
flock 9

# Leaves in the list of runs those still going.
prune_runs() {
  [ -f "$runs" ] || return 0
  local pid left=""
  while read -r pid; do
    if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then left+="$pid"$'\n'; fi
  done <"$runs"
  printf '%s' "$left" >"$runs"
}

server_running() {
  [ -f "$state/pg.env" ] || return 1
  (. "$state/pg.env" && run_as_server_user "$PGBIN/pg_ctl" -D "$CLUSTER/data" status >/dev/null 2>&1)
}

# The lock stays with this script: the server it starts does not hold it.
run_as_server_user() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@" 9>&-
  else
    "$@" 9>&-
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
    prune_runs
    if [ -s "$runs" ] && server_running; then
      echo "$PPID" >>"$runs"
      echo "pg_fixture: sharing the server another test run started"
      exit 0
    fi
    # What a run killed before its stop left.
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
        echo "$PPID" >"$runs"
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
    prune_runs
    if [ -f "$runs" ]; then
      grep -vx "$PPID" "$runs" >"$runs.left"
      mv "$runs.left" "$runs"
    fi
    if [ ! -s "$runs" ]; then
      stop_cluster
      rm -f "$runs"
    fi
    exit 0
    ;;
  *)
    echo "usage: $0 start|stop <state-dir> [driver]" >&2
    exit 2
    ;;
esac
