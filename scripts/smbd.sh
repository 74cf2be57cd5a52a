#!/usr/bin/env bash
# A private Samba server on a loopback port, for the share tests.
#   scripts/smbd.sh start      starts smbd from a temporary smb.conf and prints the shell lines that
#                              export NORVALE_TEST_SMB_PORT, NORVALE_TEST_SMB_DIR (its directory: the
#                              shares' contents are DIR/A and DIR/B), NORVALE_TEST_SMB_USER and
#                              NORVALE_TEST_SMB_PASSWORD (the account of share B); exit 1 when it cannot
#   scripts/smbd.sh stop DIR   ends every process of that instance by its id and removes its
#                              directory; exit 1 when one is still running
#   scripts/smbd.sh pids DIR   the process ids of that instance, one a line
# Share A is open to guests, share B only to the account above; both are read-only. State, locks,
# pid, private data and logs live in the temporary directory; the system's Samba service and its
# configuration are never used. The password is made here, at random, and is given to smbpasswd on
# its standard input, never on a command line.
set -euo pipefail

log() { echo "smbd.sh: $*" >&2; }

start() {
    local smbd
    smbd=$(command -v smbd || echo /usr/sbin/smbd)
    [[ -x "$smbd" ]] || { log "smbd is not installed"; return 1; }
    local account=""
    for name in daemon bin; do
        if getent passwd "$name" >/dev/null; then account=$name; break; fi
    done
    [[ -n "$account" ]] || { log "no system account for the user share"; return 1; }
    local dir
    dir=$(mktemp -d /tmp/norv-smb.XXXXXX)
    chmod 0755 "$dir"
    mkdir -p "$dir"/{A,B,private,lock,state,cache,pid,ncalrpc}
    chmod 0755 "$dir/A" "$dir/B"
    chmod 0700 "$dir/private"
    local password
    password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    local port tries=0
    while ((tries < 8)); do
        tries=$((tries + 1))
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
        cat >"$dir/smb.conf" <<CONF
[global]
    workgroup = NORVTEST
    netbios name = NORVTEST
    server role = standalone server
    smb ports = $port
    interfaces = 127.0.0.1
    bind interfaces only = yes
    disable netbios = yes
    private dir = $dir/private
    lock directory = $dir/lock
    state directory = $dir/state
    cache directory = $dir/cache
    pid directory = $dir/pid
    ncalrpc dir = $dir/ncalrpc
    log file = $dir/smbd.log
    passdb backend = tdbsam:$dir/private/passdb.tdb
    map to guest = Bad User
    guest account = nobody
    load printers = no
    printing = bsd
    printcap name = /dev/null
    disable spoolss = yes
    usershare max shares = 0
[A]
    path = $dir/A
    guest ok = yes
    read only = yes
[B]
    path = $dir/B
    valid users = $account
    guest ok = no
    read only = yes
CONF
        if ! printf '%s\n%s\n' "$password" "$password" | smbpasswd -c "$dir/smb.conf" -s -a "$account" >"$dir/smbpasswd.log" 2>&1; then
            log "smbpasswd failed:"; cat "$dir/smbpasswd.log" >&2; rm -rf "$dir"; return 1
        fi
        "$smbd" -D -s "$dir/smb.conf" </dev/null >"$dir/start.log" 2>&1 || true
        local waited=0
        while ((waited < 100)); do
            if [[ -s "$dir/pid/smbd.pid" ]] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
                echo "export NORVALE_TEST_SMB_DIR='$dir'"
                echo "export NORVALE_TEST_SMB_PORT='$port'"
                echo "export NORVALE_TEST_SMB_USER='$account'"
                echo "export NORVALE_TEST_SMB_PASSWORD='$password'"
                return 0
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        stop_server "$dir"
    done
    log "smbd did not start:"; cat "$dir/start.log" "$dir/smbd.log" >&2 2>/dev/null || true
    rm -rf "$dir"
    return 1
}

# The processes of the instance: smbd and Samba's RPC helpers (samba-dcerpcd and its rpcd_*
# workers), which run in a session of their own. Each writes its pid into lock/msg.lock; a pid
# counts only while its command line names this instance's smb.conf (pids are reused).
instance_pids() {
    local dir=$1 pid
    for pid in $(ls "$dir/lock/msg.lock" 2>/dev/null) $(cat "$dir"/pid/*.pid 2>/dev/null); do
        [[ "$pid" =~ ^[0-9]+$ ]] || continue
        { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF -- "$dir/smb.conf" && echo "$pid"
    done | sort -un
}

stop_server() {
    local dir=$1 pids
    pids=$(instance_pids "$dir")
    [[ -n "$pids" ]] || return 0
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 50); do
        pids=$(instance_pids "$dir")
        [[ -n "$pids" ]] || return 0
        sleep 0.1
    done
    kill -KILL $pids 2>/dev/null || true
    for _ in $(seq 20); do
        [[ -n "$(instance_pids "$dir")" ]] || return 0
        sleep 0.1
    done
    log "processes of $dir still running: $(instance_pids "$dir" | tr '\n' ' ')"
    return 1
}

stop() {
    local dir=${1:-}
    [[ -n "$dir" && -f "$dir/smb.conf" ]] || return 0
    local status=0
    stop_server "$dir" || status=1
    rm -rf "$dir"
    return $status
}

case "${1:-}" in
    start) start ;;
    stop) stop "${2:-}" ;;
    pids) instance_pids "${2:-/nonexistent}" ;;
    *) echo "usage: $0 start | stop DIR | pids DIR" >&2; exit 2 ;;
esac
