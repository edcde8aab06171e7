#!/usr/bin/env bash
# Turns the private PostgreSQL server into the office's server, reachable
# from the other PCs of the room office.
#
#   scripts/serve.sh --listen 192.168.1.10 --allow 192.168.1.0/24 [--name office-pc]
#   scripts/serve.sh renew-cert        # a new server certificate, same authority
#
# Options (a rerun keeps the values of the last run unless given again):
#   --data DIR       data directory (default: the private server's)
#   --listen ADDRS   comma-separated addresses to listen on ("*" for all)
#   --port N         TCP port (default 5432)
#   --allow NETS     comma-separated networks whose PCs may connect (CIDR)
#   --name NAMES     comma-separated names and addresses the clerks' PCs use
#                    for this server; the certificate carries them all
#                    (default: this PC's host name and the listen addresses)
#   --sa-remote      let the administrator "sa" log in from those networks
#                    too (by default "sa" logs in only on this PC)
#
# The server then accepts only encrypted connections (TLS) with password
# authentication by SCRAM, only from the networks given; a connection
# without encryption or from another network is refused.  A small
# certificate authority and the server's certificate live in the data
# directory (tessarium-tls/); a rerun keeps the keys.  What the other PCs
# need is the authority's certificate (tessarium-tls/ca.crt): the script
# prints its path and SHA-256 fingerprint, to compare after importing it
# in the program's server-name dialog.  A running server is restarted.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/pgserver.sh"

command=serve
if [ "${1:-}" = renew-cert ]; then
    command=renew
    shift
fi

datadir=
listen= port= allow= names= sa_remote=
while [ $# -gt 0 ]; do
    case $1 in
    --data) datadir=$2; shift 2 ;;
    --listen) listen=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --allow) allow=$2; shift 2 ;;
    --name) names=$2; shift 2 ;;
    --sa-remote) sa_remote=yes; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "serve.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
datadir=${datadir:-$(pg_private_dir)}
if [ ! -f "$datadir/PG_VERSION" ]; then
    echo "serve.sh: no PostgreSQL server in $datadir (scripts/run.sh creates it)" >&2
    exit 1
fi
tls=$datadir/tessarium-tls
saved=$datadir/tessarium-serve.env

# The last run's values stand in for options not given.
if [ -f "$saved" ]; then
    # shellcheck disable=SC1090
    . <(sed -n 's/^\(saved_[a-z_]*\)=\(.*\)$/\1=\2/p' "$saved")
    listen=${listen:-${saved_listen:-}}
    port=${port:-${saved_port:-}}
    allow=${allow:-${saved_allow:-}}
    names=${names:-${saved_names:-}}
    sa_remote=${sa_remote:-${saved_sa_remote:-}}
fi
port=${port:-5432}
if [ "$command" = serve ] && { [ -z "$listen" ] || [ -z "$allow" ]; }; then
    echo "serve.sh: give the addresses to listen on (--listen) and the networks to allow (--allow)" >&2
    exit 2
fi
if [ -z "$names" ]; then
    names=$(hostname)
    for a in ${listen//,/ }; do
        case $a in '*' | 0.0.0.0 | ::) ;; *) names=$names,$a ;; esac
    done
fi
case $port in '' | *[!0-9]*) echo "serve.sh: the port must be a number" >&2; exit 2 ;; esac

# Values are checked before they go into the server's configuration files.
for n in ${allow//,/ }; do
    [[ $n =~ ^[0-9A-Fa-f.:]+(/[0-9]{1,3})?$ ]] || { echo "serve.sh: not a network: $n" >&2; exit 2; }
done
for a in ${listen//,/ }; do
    [[ $a =~ ^([0-9A-Fa-f.:]+|\*|[A-Za-z0-9.-]+)$ ]] || { echo "serve.sh: not an address: $a" >&2; exit 2; }
done
for n in ${names//,/ }; do
    [[ $n =~ ^[A-Za-z0-9.:-]+$ ]] || { echo "serve.sh: not a name: $n" >&2; exit 2; }
done

owned() {
    # Files in the data directory belong to the server's owner.
    if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$@"; fi
}

mkdir -p "$tls"
chmod 700 "$tls"
owned "$tls"

# The certificate authority: made once, kept on reruns.
if [ ! -f "$tls/ca.key" ] || [ ! -f "$tls/ca.crt" ]; then
    (umask 077 && openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$tls/ca.key" 2>/dev/null)
    openssl req -x509 -new -key "$tls/ca.key" -sha256 -days 3650 \
        -subj "/CN=Tessarium office CA $(hostname) $(date +%Y%m%d%H%M%S)" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
        -out "$tls/ca.crt"
    chmod 644 "$tls/ca.crt"
    rm -f "$tls/server.crt"
fi

# The server's certificate: issued when missing, when the names changed, or
# on renew-cert; the server's key stays unless it is missing.
if [ ! -f "$tls/server.key" ]; then
    (umask 077 && openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$tls/server.key" 2>/dev/null)
    rm -f "$tls/server.crt"
fi
if [ "$command" = renew ] || [ ! -f "$tls/server.crt" ] || [ "$(cat "$tls/names" 2>/dev/null)" != "$names" ]; then
    san=
    for n in ${names//,/ }; do
        if [[ $n =~ ^[0-9.]+$ || $n == *:* ]]; then san=$san,IP:$n; else san=$san,DNS:$n; fi
    done
    ext=$(mktemp)
    printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "${san#,}" >"$ext"
    csr=$(mktemp)
    openssl req -new -key "$tls/server.key" -subj "/CN=${names%%,*}" -out "$csr"
    openssl x509 -req -in "$csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial -sha256 -days 825 \
        -extfile "$ext" -out "$tls/server.crt" 2>/dev/null
    rm -f "$csr" "$ext"
    printf '%s\n' "$names" >"$tls/names"
    echo "Server certificate issued for: $names"
fi
chmod 600 "$tls/ca.key" "$tls/server.key"
owned "$tls"/*

cat >"$saved" <<EOF
saved_listen=$(printf '%q' "$listen")
saved_port=$(printf '%q' "$port")
saved_allow=$(printf '%q' "$allow")
saved_names=$(printf '%q' "$names")
saved_sa_remote=$(printf '%q' "$sa_remote")
EOF
owned "$saved"

if [ "$command" = serve ]; then
    # The network settings live in a file of their own that postgresql.conf
    # includes last, so a rerun replaces them instead of piling up lines.
    cat >"$datadir/tessarium-network.conf" <<EOF
# Written by scripts/serve.sh; a rerun replaces this file.
listen_addresses = '$listen'
port = $port
unix_socket_directories = '$datadir'
ssl = on
ssl_cert_file = '$tls/server.crt'
ssl_key_file = '$tls/server.key'
ssl_min_protocol_version = 'TLSv1.2'
password_encryption = 'scram-sha-256'
EOF
    owned "$datadir/tessarium-network.conf"
    grep -q "^include_if_exists = 'tessarium-network.conf'" "$datadir/postgresql.conf" ||
        printf "%s\n" "include_if_exists = 'tessarium-network.conf'" >>"$datadir/postgresql.conf"

    # Who may connect: on this PC through the socket as before; over the
    # network only encrypted, with SCRAM, and only from the networks given.
    {
        echo "# Written by scripts/serve.sh; a rerun replaces this file."
        echo "local   all          all                    scram-sha-256"
        echo "local   replication  all                    scram-sha-256"
        echo "hostnossl all        all        0.0.0.0/0   reject"
        echo "hostnossl all        all        ::/0        reject"
        echo "hostssl all          sa         127.0.0.1/32 scram-sha-256"
        echo "hostssl all          sa         ::1/128     scram-sha-256"
        if [ -z "$sa_remote" ]; then
            echo "hostssl all          sa         0.0.0.0/0   reject"
            echo "hostssl all          sa         ::/0        reject"
        fi
        for n in ${allow//,/ }; do
            [[ $n == */* ]] || { if [[ $n == *:* ]]; then n=$n/128; else n=$n/32; fi; }
            echo "hostssl all          all        $n scram-sha-256"
            echo "hostssl replication  tessarium_replica $n scram-sha-256"
        done
    } >"$datadir/pg_hba.conf"
    owned "$datadir/pg_hba.conf"
    chmod 600 "$datadir/pg_hba.conf" "$datadir/tessarium-network.conf"

    if pg_running "$datadir"; then
        pg_as_owner "$PG_BIN/pg_ctl" -D "$datadir" -l "$datadir/server.log" -m fast -w -t 60 restart >/dev/null
        echo "The server was restarted; it listens on $listen port $port."
    else
        echo "The server will listen on $listen port $port when it starts."
    fi
elif pg_running "$datadir"; then
    pg_as_owner "$PG_BIN/pg_ctl" -D "$datadir" reload >/dev/null
fi

echo "Copy this certificate to every PC of the office and import it there"
echo "(设置服务器名称 → 导入服务器证书…):"
echo "  $tls/ca.crt"
echo "  SHA-256 fingerprint: $(openssl x509 -in "$tls/ca.crt" -noout -fingerprint -sha256 | sed 's/^.*=//')"
