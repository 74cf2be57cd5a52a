#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are not installed yet:
#   scripts/setup.sh                         building and running the console program (scripts/packages.txt)
#   scripts/setup.sh scripts/packages.txt scripts/packages-desktop.txt   that and the desktop program
#   scripts/setup.sh scripts/packages.txt scripts/packages-desktop.txt scripts/packages-test.txt
#                                            all that and what the tests need
#   scripts/setup.sh bench/packages.txt      the benchmark's peers
# Quick and silent when everything is present (one dpkg-query); runs apt-get only when something
# is missing.
#
# It installs programs and libraries, never a running service: the servers the tests need run as
# private instances in temporary directories (scripts/pg.sh). While apt-get runs:
# - a policy-rc.d that answers 101 keeps every package from starting its service (Debian's
#   invoke-rc.d interface, as build chroots and container images use it); one already there is
#   left as it is;
# - create_main_cluster = false in a createcluster.d file keeps postgresql-NN from creating and
#   starting its "main" cluster (the switch of postgresql-common's createcluster.conf);
# and afterwards the units that the install enabled (postgresql.service) are disabled again.
# Both files go once apt-get is done, so a PostgreSQL that the user installs later is Debian's own.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lists=("$@")
[[ ${#lists[@]} -gt 0 ]] || lists=("$here/packages.txt")

wanted=()
for list in "${lists[@]}"; do
    [[ -r "$list" ]] || { echo "setup: cannot read package list $list" >&2; exit 1; }
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
done
[[ ${#wanted[@]} -gt 0 ]] || exit 0

declare -A installed=()
while read -r name status; do
    if [[ "$status" == "install ok installed" ]]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
declare -A seen=()
for pkg in "${wanted[@]}"; do
    [[ -n "${installed[$pkg]:-}" || -n "${seen[$pkg]:-}" ]] && continue
    seen[$pkg]=1
    missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi

policy=/usr/sbin/policy-rc.d
cluster_dir=/etc/postgresql-common/createcluster.d
cluster_conf=$cluster_dir/norvale-setup.conf
made_policy="" made_conf="" made_dir=""
cleanup() {
    [[ -z "$made_policy" ]] || "${sudo[@]}" rm -f "$policy"
    [[ -z "$made_conf" ]] || "${sudo[@]}" rm -f "$cluster_conf"
    [[ -z "$made_dir" ]] || "${sudo[@]}" rmdir -p --ignore-fail-on-non-empty "$cluster_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
if [[ ! -e "$policy" ]]; then
    made_policy=1
    printf '#!/bin/sh\n# Temporary (Norvale scripts/setup.sh): no service starts while it installs.\nexit 101\n' |
        "${sudo[@]}" install -m 0755 /dev/stdin "$policy"
fi
if [[ " ${missing[*]} " == *" postgresql"* && ! -e "$cluster_conf" ]]; then
    [[ -d "$cluster_dir" ]] || made_dir=1
    made_conf=1
    "${sudo[@]}" mkdir -p "$cluster_dir"
    printf '# Temporary (Norvale scripts/setup.sh): no main cluster.\ncreate_main_cluster = false\n' |
        "${sudo[@]}" install -m 0644 /dev/stdin "$cluster_conf"
fi

enabled_units() {
    command -v systemctl >/dev/null || return 0
    systemctl list-unit-files --state=enabled --no-legend --plain 2>/dev/null | awk '{print $1}' | sort
}
before=$(enabled_units)

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

mapfile -t new_units < <(comm -13 <(echo "$before") <(enabled_units) | grep -v '^$' || true)
if [[ ${#new_units[@]} -gt 0 ]]; then
    echo "setup: disabling ${new_units[*]} (enabled by the install)" >&2
    "${sudo[@]}" systemctl disable --quiet "${new_units[@]}"
fi
