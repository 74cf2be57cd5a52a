#!/usr/bin/env python3
"""Figures of norvsrv's limits under hostile clients, printed rather than asserted.

    bench/server_limits.py [--build build/release]

Starts norvsrv on a free loopback port with a temporary home and drives it with
build/.../bench/server_load (configure with -DNORV_BENCH=ON). Prints:
  1. a good login's time while one address (127.0.0.2) holds 1,000 bare connects open;
  2. the server's peak memory during a burst of 200 wrong logins (from one address, then from 25)
     and an administrator's login time during each burst;
  3. the server's memory before and with 30 logged-in connections that each sent a 6-byte frame
     start announcing 64 MiB.
Other loopback addresses stand for other computers. See bench/README.md.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
ADMIN_PW = "bench-Adm1n-pw"
READER_PW = "bench-Read3r-pw"


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def reset_peak(pid):
    # Writing 5 to clear_refs resets the peak resident size (VmHWM).
    try:
        with open(f"/proc/{pid}/clear_refs", "w") as f:
            f.write("5")
        return True
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build/release"))
    args = parser.parse_args()
    norvsrv = os.path.join(args.build, "server/norvsrv")
    load = os.path.join(args.build, "bench/server_load")
    for tool in (norvsrv, load):
        if not os.access(tool, os.X_OK):
            sys.exit(f"missing {tool} (build with -DNORV_BENCH=ON)")

    with tempfile.TemporaryDirectory(prefix="norv-srv-bench-") as home:
        for user, pw, perms in (("admin", ADMIN_PW, []), ("reader", READER_PW, ["--permissions", "1"])):
            subprocess.run([norvsrv, "--home", home, "--add-user", user, *perms], input=pw + "\n",
                           text=True, check=True, stdout=subprocess.DEVNULL)
        port_file = os.path.join(home, "port")
        server = subprocess.Popen([norvsrv, "--home", home, "--listen", "127.0.0.1:0", "--port-file", port_file,
                                   "--foreground"])
        try:
            for _ in range(600):
                if os.path.exists(port_file):
                    break
                time.sleep(0.05)
            port = open(port_file).read().strip()
            cert = os.path.join(home, "config/tls/server.crt")
            base = [load, port, cert]

            def login(user, pw, source):
                out = subprocess.run(base + ["login", user, pw, source], capture_output=True, text=True,
                                     timeout=120).stdout.split()
                return int(out[0]), int(out[1])

            def holder(mode, *rest):
                p = subprocess.Popen(base + [mode, *rest], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                line = p.stdout.readline().strip()
                if line != "ready":
                    p.kill()
                    sys.exit(f"server_load {mode} did not get ready")
                return p

            def release(p):
                p.stdin.close()
                p.wait(timeout=60)

            print(f"norvsrv {norvsrv}, pid {server.pid}, port {port}")
            rss0 = status_kib(server.pid, "VmRSS")
            print(f"idle server: {rss0 / 1024:.1f} MiB resident")

            # 1. A connect flood from one address.
            flood = holder("connects", "1000", "127.0.0.2")
            time.sleep(1.0)
            status, ms = login("admin", ADMIN_PW, "127.0.0.1")
            print(f"[3] good login while 127.0.0.2 holds 1,000 connects: status {status}, {ms} ms")
            release(flood)

            # 2. A burst of 200 wrong logins from one address and from 25, an administrator logging in
            # during each.
            for sources in ("1", "25"):
                time.sleep(1.0)
                peak_reset = reset_peak(server.pid)
                burst = subprocess.Popen(base + ["burst", "200", "admin", "wrong-password", sources],
                                         stdout=subprocess.PIPE, text=True)
                time.sleep(0.5)
                status, ms = login("admin", ADMIN_PW, "127.0.0.1")
                out = burst.communicate(timeout=600)[0].split()
                peak = status_kib(server.pid, "VmHWM")
                print(f"[4] burst of 200 wrong logins from {sources} address(es): {out[0]} ok, {out[1]} refused, "
                      f"{out[2]} ms")
                print(f"[4]   administrator's login during it: status {status}, {ms} ms")
                print(f"[4]   server's peak resident memory{'' if peak_reset else ' (since start)'}: "
                      f"{peak / 1024:.1f} MiB")
                # The next round starts with a clean slate of delays for these addresses.
                time.sleep(0.5)

            # 3. Logged-in connections that start a 64 MiB frame and stop.
            time.sleep(1.0)
            before = status_kib(server.pid, "VmRSS")
            headers = holder("headers", "30", "reader", READER_PW)
            time.sleep(2.0)
            during = status_kib(server.pid, "VmRSS")
            print(f"[7] resident memory before {before / 1024:.1f} MiB, with 30 sessions holding a 6-byte "
                  f"header of 64 MiB: {during / 1024:.1f} MiB (+{(during - before) / 1024:.1f} MiB)")
            release(headers)
        finally:
            server.terminate()
            server.wait(timeout=60)


if __name__ == "__main__":
    main()
