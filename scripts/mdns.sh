#!/usr/bin/env bash
# A private mDNS responder that announces one SMB service, for the network-browse test.
#   scripts/mdns.sh start PORT   starts a D-Bus daemon on a socket in a temporary directory and an
#                                Avahi daemon on it, in a network namespace of its own whose only
#                                interface is loopback (so no packet leaves the machine), announces
#                                "_smb._tcp" on PORT, and prints the shell lines that export
#                                NORVALE_TEST_MDNS_DIR and DBUS_SYSTEM_BUS_ADDRESS; exit 1 when it cannot
#   scripts/mdns.sh stop DIR     ends the three processes by their ids and removes the directory
# The system's D-Bus and Avahi services and their configuration are never used; Avahi keeps its
# pid file in /run/avahi-daemon, where a system daemon would keep its own (then this one refuses).
set -euo pipefail

log() { echo "mdns.sh: $*" >&2; }

wait_for() { # file text tries
    local i
    for ((i = 0; i < $3; i++)); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

start() {
    local port=${1:-}
    [[ "$port" =~ ^[0-9]+$ ]] || { log "usage: start PORT"; return 1; }
    for tool in dbus-daemon avahi-daemon avahi-publish unshare ip; do
        command -v "$tool" >/dev/null || [[ -x "/usr/sbin/$tool" ]] || { log "$tool is not installed"; return 1; }
    done
    local avahi
    avahi=$(command -v avahi-daemon || echo /usr/sbin/avahi-daemon)
    local dir
    dir=$(mktemp -d /tmp/norv-mdns.XXXXXX)
    cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    cat >"$dir/avahi.conf" <<CONF
[server]
host-name=norvtest
domain-name=local
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
    if ! dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid >"$dir/dbus.pid" 2>"$dir/dbus.log"; then
        log "dbus-daemon did not start:"; cat "$dir/dbus.log" >&2; rm -rf "$dir"; return 1
    fi
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus"
    mkdir -p /run/avahi-daemon
    unshare -n sh -c "ip link set lo up && exec '$avahi' -f '$dir/avahi.conf' --no-drop-root --no-chroot --no-rlimits" \
        </dev/null >"$dir/avahi.log" 2>&1 &
    echo $! >"$dir/avahi.pid"
    if ! wait_for "$dir/avahi.log" "Server startup complete" 100; then
        log "avahi-daemon did not start:"; cat "$dir/avahi.log" >&2; stop "$dir"; return 1
    fi
    avahi-publish -s "Norvale Test Share" _smb._tcp "$port" </dev/null >"$dir/publish.log" 2>&1 &
    echo $! >"$dir/publish.pid"
    if ! wait_for "$dir/publish.log" "Established" 100; then
        log "the service was not announced:"; cat "$dir/publish.log" >&2; stop "$dir"; return 1
    fi
    echo "export NORVALE_TEST_MDNS_DIR='$dir'"
    echo "export DBUS_SYSTEM_BUS_ADDRESS='unix:path=$dir/bus'"
}

end_pid() {
    local pid
    pid=$(cat "$1" 2>/dev/null || true)
    [[ "$pid" =~ ^[0-9]+$ ]] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

stop() {
    local dir=${1:-}
    [[ -n "$dir" && -f "$dir/bus.conf" ]] || return 0
    end_pid "$dir/publish.pid"
    end_pid "$dir/avahi.pid"
    end_pid "$dir/dbus.pid"
    rm -rf "$dir"
}

case "${1:-}" in
    start) start "${2:-}" ;;
    stop) stop "${2:-}" ;;
    *) echo "usage: $0 start PORT | stop DIR" >&2; exit 2 ;;
esac
