# Shell functions that create, start and stop a PostgreSQL cluster owned by
# Tessarium.  Sourced by run.sh, test.sh and make-roomback.sh.
#
# The cluster listens only on a Unix socket inside its own data directory, so
# several clusters (the user's private server, throw-away test servers) never
# compete for a TCP port.  PostgreSQL refuses to run as root: when the caller
# is root, the server runs as the system user "postgres" and the data
# directory belongs to it.
#
# The superuser role is "sa".  Its password is never written on a command
# line: initdb reads it from a private file that is removed at once.

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}

# Run a server binary as the cluster owner.
pg_as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# pg_init DATADIR PASSWORD: create a cluster with the superuser "sa".
pg_init() {
    local dir=$1 pw=$2 pwfile
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
    chmod 700 "$dir"
    pwfile=$(mktemp)
    chmod 600 "$pwfile"
    printf '%s\n' "$pw" >"$pwfile"
    [ "$(id -u)" = 0 ] && chown postgres "$pwfile"
    pg_as_owner "$PG_BIN/initdb" -D "$dir" -U sa --pwfile="$pwfile" \
        -E UTF8 --locale=C.UTF-8 --auth=scram-sha-256 >"$dir.initdb.log" 2>&1
    local rc=$?
    rm -f "$pwfile"
    if [ $rc -ne 0 ]; then
        cat "$dir.initdb.log" >&2
        return $rc
    fi
    rm -f "$dir.initdb.log"
    cat >>"$dir/postgresql.conf" <<EOF
# Tessarium: local socket only, inside the data directory.
listen_addresses = ''
unix_socket_directories = '$dir'
port = 5432
max_connections = 60
shared_buffers = 128MB
fsync = ${TESSARIUM_PG_FSYNC:-on}
EOF
}

# The locale of the server's messages: PostgreSQL's Chinese catalogue when
# the zh_CN.UTF-8 locale is installed (scripts/deps.sh installs it), else
# the untranslated texts, so a machine without it still runs.
pg_messages_locale() {
    if locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
        echo zh_CN.UTF-8
    else
        echo C
    fi
}

# pg_set_messages DATADIR: writes the message locale into a file that the
# cluster's configuration includes; checked at every start, so a server
# moved to a machine without the locale still starts.
pg_set_messages() {
    local dir=$1 conf=$1/tessarium-messages.conf
    grep -q "^include_if_exists = 'tessarium-messages.conf'" "$dir/postgresql.conf" ||
        echo "include_if_exists = 'tessarium-messages.conf'" >>"$dir/postgresql.conf"
    echo "lc_messages = '$(pg_messages_locale)'" >"$conf"
    chmod 644 "$conf"
    if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$conf"; fi
}

# pg_start DATADIR: start the cluster unless it runs already.
pg_start() {
    local dir=$1
    if pg_as_owner "$PG_BIN/pg_ctl" -D "$dir" status >/dev/null 2>&1; then
        return 0
    fi
    pg_set_messages "$dir"
    pg_as_owner "$PG_BIN/pg_ctl" -D "$dir" -l "$dir/server.log" -w -t 60 start >/dev/null
}

# pg_stop DATADIR: stop the cluster quickly.
pg_stop() {
    local dir=$1
    pg_as_owner "$PG_BIN/pg_ctl" -D "$dir" -m fast -w stop >/dev/null 2>&1 || true
}

# pg_psql DATADIR DATABASE [psql args...]: psql as "sa" over the socket.
# The password comes from PGPASSWORD in the caller's environment.
pg_psql() {
    local dir=$1 db=$2
    shift 2
    "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p 5432 -U sa -d "$db" "$@"
}

# The default data directory of the user's private server.
pg_private_dir() {
    if [ -n "${TESSARIUM_PGDATA:-}" ]; then
        echo "$TESSARIUM_PGDATA"
    elif [ "$(id -u)" = 0 ]; then
        echo /var/lib/tessarium/pgdata
    else
        echo "${XDG_DATA_HOME:-$HOME/.local/share}/Tessarium/pgdata"
    fi
}

# pg_scratch_start NAME: a throw-away cluster for one script run.  Sets
# SCRATCH_TMP (the folder to remove afterwards), SCRATCH_DIR (its data
# directory) and SCRATCH_PASSWORD (a fresh random "sa" password, kept in the
# environment of the run only).  Call `trap pg_scratch_stop EXIT` first.
pg_scratch_start() {
    SCRATCH_TMP=$(mktemp -d "/tmp/tessarium-$1.XXXXXX")
    chmod 755 "$SCRATCH_TMP"
    SCRATCH_DIR=$SCRATCH_TMP/pgdata
    SCRATCH_PASSWORD=$(head -c 24 /dev/urandom | base64 | tr -d '/+=' | cut -c1-20)
    TESSARIUM_PG_FSYNC=off pg_init "$SCRATCH_DIR" "$SCRATCH_PASSWORD"
    pg_start "$SCRATCH_DIR"
}

# pg_scratch_stop: stops the throw-away cluster and removes its folder.
pg_scratch_stop() {
    if [ -n "${SCRATCH_DIR:-}" ]; then pg_stop "$SCRATCH_DIR"; fi
    if [ -n "${SCRATCH_TMP:-}" ]; then rm -rf "$SCRATCH_TMP"; fi
}

# pg_port DATADIR: the port a running cluster listens on (line 4 of
# postmaster.pid), 5432 when it is not running.
pg_port() {
    local port
    port=$(sed -n 4p "$1/postmaster.pid" 2>/dev/null || true)
    echo "${port:-5432}"
}

# pg_sql DATADIR DATABASE [psql args...]: psql as "sa" over the cluster's
# own socket on whatever port it runs.  The password comes from PGPASSWORD,
# else psql asks for it.
pg_sql() {
    local dir=$1 db=$2
    shift 2
    "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$(pg_port "$dir")" -U sa -d "$db" "$@"
}

# pg_running DATADIR: whether the cluster runs.
pg_running() {
    pg_as_owner "$PG_BIN/pg_ctl" -D "$1" status >/dev/null 2>&1
}
