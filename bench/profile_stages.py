#!/usr/bin/env python3
"""Splits a perf profile of one `norvale -search` run into the stages of the search.

    perf record -F 1999 -g -o perf.data -- env NORVALE_HOME=$(mktemp -d) \\
        build/release/console/norvale -search -no_results -streams 8 -dir /usr
    bench/profile_stages.py perf.data 1999

A Release build has no frame pointers, so a sample is put in a stage by its thread and by its
first frame in user space (the C library's wrapper of a system call, or our function):

- each thread gets a role from the functions it ran: scanner (ScanWalk, getdents), worker
  (SignatureCalc, CRC, digest), search thread (the group tree's Handle* and index calls);
- a scanner's samples are the walk; a worker's open, pread and close are "open/read/close",
  zlib's crc32 the partial CRC, libcrypto the signature; the search thread's samples are the
  grouping while the workers still run and the report build once the last worker sample is past;
- futex calls and the queues' semaphores are the hand-over, malloc and page faults memory.

Prints one Markdown row per stage with its CPU seconds and share, and the run's wall time.
"""
import collections
import re
import subprocess
import sys


def read_samples(data):
    out = subprocess.run(["perf", "script", "-i", data, "-F", "tid,time,ip,sym,dso"],
                         capture_output=True, text=True, check=True).stdout
    samples = []
    for block in out.split("\n\n"):
        lines = [line for line in block.strip("\n").split("\n") if line.strip()]
        if not lines:
            continue
        head = lines[0].split()
        frames = []
        for line in lines[1:]:
            m = re.match(r"\s*([0-9a-f]+)\s+(.*?)\s+\((.*)\)$", line)
            if m:
                frames.append((m.group(2), m.group(3)))
        samples.append((int(head[0]), float(head[1].rstrip(":")), frames))
    return samples


def roles(samples):
    found = collections.defaultdict(set)
    for tid, _, frames in samples:
        for sym, dso in frames:
            if "getdents" in sym or "ScanWalk" in sym or "ScanBatch" in sym:
                found[tid].add("scan")
            if ("crc32" in sym or "libcrypto" in dso or "SignatureCalc" in sym or "FileSig" in sym
                    or "FileProcessorW" in sym):
                found[tid].add("work")
            if "DupManager::Handle" in sym or "DupGroupIndex" in sym or "BuildSetList" in sym:
                found[tid].add("search")

    def role(tid):
        for name in ("search", "scan", "work"):
            if name in found[tid]:
                return name
        return "other"
    return role


SYSCALL_WRAPPERS = ("__libc_openat64", "__close", "__libc_pread", "__libc_open64", "posix_fadvise",
                    "__fstat64", "statx")
MEMORY = ("sysmalloc", "__mprotect", "__munmap", "__madvise", "_int_malloc", "malloc",
          "cfree@GLIBC_2.2.5", "_int_free", "malloc_consolidate", "operator new", "__brk")


def stage(role, reads_end, tid, t, frames):
    dsos = " ".join(d for _, d in frames)
    syms = " ".join(s for s, _ in frames)
    if "ld-linux" in dsos or "execve" in syms:
        return "start (loader, libraries)"
    user, user_dso = next(((s, d) for s, d in frames if "kernel" not in d), ("-", "-"))
    r = role(tid)
    if r == "search" and t > reads_end:
        return "report write" if re.search(r"write|Save|Kvr|Export", user) else "report build (after the reads)"
    if user == "syscall" or "futex" in user or "SyncSemaphore" in user or "pthread_cond" in user:
        return "hand-over (queues, futex)"
    if user in MEMORY or ("page_fault" in syms and r != "work"):
        return "memory (malloc, page faults)"
    if r == "scan":
        return "walk (getdents, statx, tasks)"
    if "crc32" in user:
        return "partial CRC"
    if "libcrypto" in user_dso:
        return "signature (SHA-256)"
    if user in SYSCALL_WRAPPERS or "LocalFile" in user:
        return "open/read/close"
    if r == "search":
        return "grouping (search thread)"
    if r == "work":
        return "worker, other"
    return "other"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data, hz = sys.argv[1], float(sys.argv[2])
    samples = read_samples(data)
    role = roles(samples)
    start = min(t for _, t, _ in samples)
    end = max(t for _, t, _ in samples)
    work = [t for tid, t, _ in samples if role(tid) == "work"]
    reads_end = max(work) if work else end
    totals = collections.Counter(stage(role, reads_end, tid, t, f) for tid, t, f in samples)
    count = sum(totals.values())
    busiest = collections.Counter(tid for tid, _, _ in samples).most_common(1)[0]
    print("%s: CPU %.2f s, wall %.2f s, reads end at %.2f s; busiest thread (%s) %.2f s of CPU"
          % (data, count / hz, end - start, reads_end - start, role(busiest[0]), busiest[1] / hz))
    print("| stage | CPU s | share |")
    print("|---|---|---|")
    for name, n in totals.most_common():
        print("| %s | %.2f | %.0f%% |" % (name, n / hz, 100.0 * n / count))


if __name__ == "__main__":
    main()
