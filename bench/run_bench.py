#!/usr/bin/env python3
"""Times duplicate finders on a tree made by gen_tree.py and checks their sets against its manifest.

    bench/run_bench.py /tmp/norv-tree [--ours 'build/release/console/norvale -streams 8'] [--runs 3]
    bench/run_bench.py /usr --ours '...'      a tree no one here wrote: no manifest, see below

A tree without a manifest (such as /usr) is only read, never written. Its regular files are listed
once, and the first and last block of every file that shares its size are read once, untimed, to
work out which reads any finder must make. The tools' sets are then checked against each other: the
answer that most tools give is the reference, and each tool is told how it differs from it. Its
floor is the walk with N threads plus the reads that must be made with N threads.

Installs the peers (jdupes, rdfind, rmlint, fdupes from Debian) with scripts/setup.sh, warms the
cache by reading the whole tree, times the floor (the bytes that must be read) and every tool on the
same tree in round-robin runs, and prints one table: time, ratio to ours, peak memory, sets, wasted
bytes and whether the sets agree with the manifest. A second, small check gives one directory twice
on the command line and looks for files called their own duplicates. See bench/README.md.
"""

import argparse
import collections
import json
import os
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
MIB = 1 << 20


# ----------------------------------------------------------------------------- the tools
# Each tool: the command for a list of input directories, and a parser that returns its sets as
# lists of path strings. Options make them comparable: recursive, report only, no prompt, no
# deletion, symbolic links not followed, hard links of one inode not duplicates, empty files out,
# hidden files in.

def parse_blank_line_sets(stdout_bytes):
    """Paths one a line, sets separated by blank lines (fdupes, jdupes and our driver)."""
    sets, current = [], []
    for line in stdout_bytes.split(b"\n"):
        if line:
            current.append(os.fsdecode(line))
        elif current:
            sets.append(current)
            current = []
    if current:
        sets.append(current)
    return sets


def parse_rdfind(path):
    """results.txt: '# ...' comments, then 'DUPTYPE id depth size device inode priority name'."""
    groups = collections.OrderedDict()
    with open(path, "rb") as f:
        for line in f:
            line = line.rstrip(b"\n")
            if not line or line.startswith(b"#"):
                continue
            fields = line.split(b" ", 7)
            groups.setdefault(abs(int(fields[1])), []).append(os.fsdecode(fields[7]))
    return [g for g in groups.values() if len(g) > 1]


def parse_rmlint(path):
    """JSON list: a header, one object per lint, a footer; duplicates share checksum and size."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        doc = json.load(f)
    groups = collections.OrderedDict()
    for item in doc:
        if item.get("type") == "duplicate_file":
            groups.setdefault((item["checksum"], item["size"]), []).append(item["path"])
    return [g for g in groups.values() if len(g) > 1]


class Tool:
    def __init__(self, name, argv, parse, package=None, command_text=None):
        self.name = name
        self.argv = argv  # function(inputs, workdir) -> list
        self.parse = parse  # function(stdout bytes, workdir) -> sets
        self.package = package
        self.command_text = command_text


PEERS = [
    Tool("jdupes", lambda ins, wd: ["jdupes", "-r", "-q", *ins],
         lambda out, wd: parse_blank_line_sets(out), "jdupes"),
    Tool("rdfind", lambda ins, wd: ["rdfind", "-dryrun", "true", "-makeresultsfile", "true",
                                    "-outputname", os.path.join(wd, "results.txt"),
                                    "-removeidentinode", "true", "-followsymlinks", "false",
                                    "-ignoreempty", "true", *ins],
         lambda out, wd: parse_rdfind(os.path.join(wd, "results.txt")), "rdfind"),
    Tool("rmlint", lambda ins, wd: ["rmlint", "-T", "df", "-o", "json:" + os.path.join(wd, "rmlint.json"),
                                    "--hidden", "--no-hardlinked", "--no-followlinks", "--without-fiemap", *ins],
         lambda out, wd: parse_rmlint(os.path.join(wd, "rmlint.json")), "rmlint"),
    Tool("fdupes", lambda ins, wd: ["fdupes", "-r", "-q", "-n", *ins],
         lambda out, wd: parse_blank_line_sets(out), "fdupes"),
]

# Differences a peer is known to show, with where that is written or how it was seen.
KNOWN = {
    ("fdupes", "same path twice"): "documented, fdupes(1) CAVEATS: a directory given twice lists its "
                                   "files as their own duplicates",
    ("rdfind", "same path twice"): "documented, rdfind(1) BUGS: a directory given twice keeps the first "
                                   "as original and the rest as duplicates (unless -removeidentinode)",
    ("jdupes", "hard links"): "observed in jdupes 1.21.3: two names of one inode are kept apart only "
                              "when compared with each other; when both match a third file, both join "
                              "its set (with -H it would list every name)",
}

EXPLAIN = {
    "same path twice": "one path listed twice in a set: a file called its own duplicate",
    "hard links": "two names of one inode in a set (they are one file, not duplicates)",
    "empty files": "empty files reported as duplicates (the manifest leaves them out)",
    "symbolic links": "a symbolic link reported as a file",
    "unknown paths": "paths that are not regular files of the tree",
    "different content": "files of different content in one set: a false duplicate",
    "incomplete set": "a set with members missing (split, or some files not found)",
    "set reported twice": "the same set reported twice",
    "missed sets": "expected sets not reported at all",
    "wasted bytes": "wasted bytes differ from the manifest",
    "differs from the others": "the sets differ from the answer that most tools give",
}


# ----------------------------------------------------------------------------- the manifest

class Manifest:
    def __init__(self, root):
        self.root = os.path.normpath(os.path.abspath(root))
        with open(self.root + ".manifest.json", encoding="utf-8") as f:
            self.data = json.load(f)
        self.inodes = self.data["inodes"]
        self.block = self.data["block"]
        self.inode_of = {}
        for index, inode in enumerate(self.inodes):
            for name in inode[4]:
                self.inode_of[name] = index
        self.empties = set(self.data["empty_files"])
        self.symlinks = {s[0] for s in self.data["symlinks"]}
        self.content_of = {}  # inode -> index of its expected set
        for number, s in enumerate(self.data["sets"]):
            for index in s["inodes"]:
                self.content_of[index] = number

    def rel(self, path, cwd):
        path = os.path.normpath(os.path.join(cwd, path))
        if path == self.root or not path.startswith(self.root + os.sep):
            return None
        return path[len(self.root) + 1:]

    def expected(self, inputs):
        """Expected sets (frozenset of inodes -> size) for the given input directories."""
        prefixes = [os.path.relpath(os.path.normpath(i), self.root) for i in inputs]

        def seen(name):
            return any(p == "." or name == p or name.startswith(p + "/") for p in prefixes)

        result = {}
        for s in self.data["sets"]:
            members = frozenset(i for i in s["inodes"] if any(seen(n) for n in self.inodes[i][4]))
            if len(members) > 1:
                result[members] = s["size"]
        return result

    def floor_jobs(self):
        """The reads a prefix -> suffix -> full strategy must make, given perfect knowledge.

        Only inodes whose size is shared with another inode need reading. Each reads its first
        block; those whose first block equals another's of the same size read their last block;
        those whose first and last blocks both equal another's read everything.
        """
        by_size = collections.defaultdict(list)
        for index, inode in enumerate(self.inodes):
            by_size[inode[0]].append(index)
        jobs = []
        for size, members in by_size.items():
            if len(members) < 2:
                continue
            heads = collections.Counter(self.inodes[i][2] for i in members)
            ends = collections.Counter((self.inodes[i][2], self.inodes[i][3]) for i in members)
            for i in members:
                name = os.path.join(self.root, self.inodes[i][4][0])
                head, tail = self.inodes[i][2], self.inodes[i][3]
                if size <= self.block or heads[head] == 1:
                    jobs.append((min(size, self.block), 0, 0, name))
                elif ends[(head, tail)] == 1:
                    tail_off = max(self.block, size - self.block)
                    jobs.append((self.block, tail_off, size - tail_off, name))
                else:
                    jobs.append((size, 0, 0, name))
        return jobs

    def all_jobs(self):
        return [(inode[0], 0, 0, os.path.join(self.root, inode[4][0])) for inode in self.inodes]


class RealTree:
    """A tree without a manifest: its regular files (no symbolic links, no empty files) by inode."""

    block = 4096

    def __init__(self, root):
        self.root = os.path.normpath(os.path.abspath(root))
        self.inode_of = {}  # path relative to the root -> (dev, ino)
        self.size_of = {}  # (dev, ino) -> size
        self.first_name = {}  # (dev, ino) -> a path of it
        stack = [self.root]
        while stack:
            top = stack.pop()
            try:
                entries = list(os.scandir(top))
            except OSError:
                continue
            for e in entries:
                try:
                    if e.is_dir(follow_symlinks=False):
                        stack.append(e.path)
                        continue
                    if not e.is_file(follow_symlinks=False):
                        continue
                    st = e.stat(follow_symlinks=False)
                except OSError:
                    continue
                if st.st_size == 0 or not os.access(e.path, os.R_OK):
                    continue
                key = (st.st_dev, st.st_ino)
                self.inode_of[e.path[len(self.root) + 1:]] = key
                self.size_of[key] = st.st_size
                self.first_name.setdefault(key, e.path)
        self.data = {}

    def rel(self, path, cwd):
        path = os.path.normpath(os.path.join(cwd, path))
        if path == self.root or not path.startswith(self.root + os.sep):
            return None
        return path[len(self.root) + 1:]

    def _digest(self, path, offset, length):
        import hashlib
        with open(path, "rb") as f:
            f.seek(offset)
            return hashlib.blake2b(f.read(length), digest_size=16).digest()

    def floor_jobs(self):
        """The reads a prefix -> suffix -> full strategy must make on this tree, found by reading."""
        by_size = collections.defaultdict(list)
        for key, size in self.size_of.items():
            by_size[size].append(key)
        jobs = []
        for size, members in by_size.items():
            if len(members) < 2:
                continue
            head = {k: self._digest(self.first_name[k], 0, self.block) for k in members}
            heads = collections.Counter(head.values())
            tail_off = max(self.block, size - self.block)
            tail = {}
            if size > self.block:
                for k in members:
                    if heads[head[k]] > 1:
                        tail[k] = self._digest(self.first_name[k], tail_off, size - tail_off)
            ends = collections.Counter((head[k], tail.get(k)) for k in members)
            for k in members:
                name = self.first_name[k]
                if size <= self.block or heads[head[k]] == 1:
                    jobs.append((min(size, self.block), 0, 0, name))
                elif ends[(head[k], tail[k])] == 1:
                    jobs.append((self.block, tail_off, size - tail_off, name))
                else:
                    jobs.append((size, 0, 0, name))
        return jobs

    def all_jobs(self):
        return [(size, 0, 0, self.first_name[k]) for k, size in self.size_of.items()]

    def answer(self, sets, cwd):
        """A tool's sets as a frozenset of inode sets, with what could not be mapped."""
        issues = collections.Counter()
        found = set()
        self.unknown = []
        for paths in sets:
            rels = [self.rel(p, cwd) for p in paths]
            if len(set(rels)) < len(rels):
                issues["same path twice"] += 1
            members = collections.Counter()
            for rel in set(rels):
                if rel in self.inode_of:
                    members[self.inode_of[rel]] += 1
                else:
                    issues["unknown paths"] += 1
                    if len(self.unknown) < 2:
                        self.unknown.append(rel if rel is not None else "(outside) " + paths[0])
            if any(c > 1 for c in members.values()):
                issues["hard links"] += 1
            if len(members) >= 2:
                key = frozenset(members)
                if key in found:
                    issues["set reported twice"] += 1
                found.add(key)
        return frozenset(found), issues

    def wasted(self, answer):
        return sum((len(s) - 1) * self.size_of[next(iter(s))] for s in answer)


def check(manifest, expected, sets, cwd):
    """Compares a tool's sets with the expected ones.

    Returns (issue counter, claimed wasted bytes, {issue: first few offending sets}).
    """
    issues = collections.Counter()
    examples = collections.defaultdict(list)
    matched = set()
    touched = set()
    wasted = 0
    for paths in sets:
        rels = [manifest.rel(p, cwd) for p in paths]
        before = dict(issues)
        if len(set(rels)) < len(rels):
            issues["same path twice"] += 1
        members = []
        for rel in set(rels):
            if rel in manifest.inode_of:
                members.append(manifest.inode_of[rel])
            elif rel in manifest.empties:
                issues["empty files"] += 1
            elif rel in manifest.symlinks:
                issues["symbolic links"] += 1
            else:
                issues["unknown paths"] += 1
        size = max((manifest.inodes[m][0] for m in members), default=0)
        wasted += (len(paths) - 1) * size
        counts = collections.Counter(members)
        if any(c > 1 for c in counts.values()):
            issues["hard links"] += 1
        key = frozenset(counts)
        if len(key) >= 2:
            contents = {manifest.content_of.get(m) for m in key}
            if key in expected:
                if key in matched:
                    issues["set reported twice"] += 1
                matched.add(key)
            elif len(contents) > 1 or None in contents:
                issues["different content"] += 1
            else:
                issues["incomplete set"] += 1
                touched.update(e for e in expected if key <= e)
        for name in issues:
            if issues[name] != before.get(name, 0) and len(examples[name]) < 2:
                examples[name].append([r if r is not None else p for r, p in zip(rels, paths)])
    missed = [e for e in expected if e not in matched and e not in touched]
    if missed:
        issues["missed sets"] += len(missed)
        for e in missed[:2]:
            examples["missed sets"].append([manifest.inodes[i][4][0] for i in sorted(e)])
    if wasted != sum((len(k) - 1) * v for k, v in expected.items()):
        issues["wasted bytes"] += 1
    return issues, wasted, examples


def verdict(tool_name, issues):
    if not issues:
        return "yes"
    parts = []
    for name, count in sorted(issues.items()):
        mark = " (known)" if (tool_name, name) in KNOWN else ""
        parts.append("%s%s" % (name, mark) if name == "wasted bytes" else "%s x%d%s" % (name, count, mark))
    return "no: " + ", ".join(parts)


# ----------------------------------------------------------------------------- running

def install_peers():
    subprocess.run([os.path.join(REPO, "scripts", "setup.sh"), os.path.join(HERE, "packages.txt")],
                   check=True)


def build_floor_reader():
    source = os.path.join(HERE, "floor_read.cpp")
    out_dir = os.path.join(REPO, "build", "bench-tools")
    binary = os.path.join(out_dir, "floor_read")
    if not os.path.exists(binary) or os.path.getmtime(binary) < os.path.getmtime(source):
        os.makedirs(out_dir, exist_ok=True)
        subprocess.run(["g++", "-O2", "-std=c++20", "-Wall", "-Wextra", "-pthread", source, "-o", binary, "-lcrypto"],
                       check=True)
    return binary


def run_floor(binary, jobs, threads, workdir, sha256=False):
    list_path = os.path.join(workdir, "floor.list")
    with open(list_path, "wb") as f:
        for head, tail_off, tail_len, path in jobs:
            f.write(b"%d\t%d\t%d\t" % (head, tail_off, tail_len) + os.fsencode(path) + b"\0")
    out = subprocess.run([binary, "--threads", str(threads)] + (["--sha256"] if sha256 else []) + [list_path],
                         check=True,
                         capture_output=True).stdout.decode()
    fields = dict(kv.split("=") for kv in out.split())
    return float(fields["seconds"]), int(fields["bytes"])


def run_walk(binary, root, threads=1):
    out = subprocess.run([binary, "--threads", str(threads), "--walk", root], capture_output=True).stdout.decode()
    fields = dict(kv.split("=") for kv in out.split())
    return float(fields["seconds"]), int(fields["entries"])


def run_tool(tool, inputs, workdir, timeout):
    """One timed run: wall seconds, peak RSS in KiB, sets, and None or what went wrong."""
    for leftover in os.listdir(workdir):
        os.unlink(os.path.join(workdir, leftover))
    time_file = os.path.join(workdir, "time.txt")
    stdout_file = os.path.join(workdir, "stdout")
    argv = ["/usr/bin/time", "-f", "%e %M", "-o", time_file] + tool.argv(inputs, workdir)
    with open(stdout_file, "wb") as out, open(os.path.join(workdir, "stderr"), "wb") as err:
        start = time.perf_counter()
        # Own process group, so a tool that runs away is ended with everything it started.
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=workdir,
                                start_new_session=True)
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return time.perf_counter() - start, 0, [], "timed out"
        seconds = time.perf_counter() - start
    if proc.returncode != 0:
        return seconds, 0, [], "exit code %d" % proc.returncode
    with open(time_file) as f:
        rss_kib = int(f.read().split()[-1])
    with open(stdout_file, "rb") as f:
        stdout_bytes = f.read()
    return seconds, rss_kib, tool.parse(stdout_bytes, workdir), None


def unescape_kvr(line):
    """A native report line: ESC e, ESC n, ESC r stand for ESC, LF, CR."""
    out, i = bytearray(), 0
    while i < len(line):
        if line[i] == 0x1B and i + 1 < len(line):
            out.append({ord("e"): 0x1B, ord("n"): 0x0A, ord("r"): 0x0D}.get(line[i + 1], line[i + 1]))
            i += 2
        else:
            out.append(line[i])
            i += 1
    return bytes(out)


def parse_norvale_report(path):
    """The sets of a native report file (docs/formats/report-file.md): state, owners, paths, sets."""
    with open(path, "rb") as f:
        lines = [unescape_kvr(l.rstrip(b"\r")) for l in f.read().split(b"\n")]
    i = next(n for n, l in enumerate(lines) if l.startswith(b"#userlist "))
    i += 1 + int(lines[i].split()[2])
    assert lines[i].startswith(b"#pathhash "), "path table expected"
    paths = {}
    for line in lines[i + 1:i + 1 + int(lines[i].split()[2])]:
        pid, _, path = line.partition(b" ")
        paths[int(pid)] = path
    i += 1 + len(paths)
    sets = []
    count, i = int(lines[i]), i + 1
    for _ in range(count):
        files, i = int(lines[i + 1]), i + 2
        members = []
        for line in lines[i:i + files]:
            fields = line.split(b" ", 8)
            members.append(os.fsdecode(os.path.join(paths[int(fields[6])], fields[8])))
        sets.append(members)
        i += files
    return sets


NORVALE_HOME = tempfile.mkdtemp(prefix="norv-bench-home-")


def ours_tool(index, command):
    words = shlex.split(command)
    # Tools run in their own working directories: a program named by a relative path is resolved here.
    if os.sep in words[0] and not os.path.isabs(words[0]):
        words[0] = os.path.abspath(words[0])
    name = "ours" if index == 0 else "ours-%d" % (index + 1)
    if os.path.basename(words[0]) == "norvale":
        # The console program: a search that writes its sets into a native report file. A copy of
        # an older build runs with the libnorvcore.so copied beside it, not with the one of the
        # build tree it was linked in.
        beside = os.path.dirname(words[0]) or "."
        library = (["LD_LIBRARY_PATH=" + os.path.abspath(beside)]
                   if os.path.exists(os.path.join(beside, "libnorvcore.so")) else [])

        def argv(ins, wd):
            return (["env", "NORVALE_HOME=" + NORVALE_HOME] + library + words +
                    ["-search", "-no_results", "-max_set", "4294967295",
                     "-save_report", os.path.join(wd, "ours.kvr"), "-dir"] + list(ins))
        return Tool(name, argv, lambda out, wd: parse_norvale_report(os.path.join(wd, "ours.kvr")),
                    command_text=command)
    return Tool(name, lambda ins, wd: words + list(ins), lambda out, wd: parse_blank_line_sets(out),
                command_text=command)


def fmt_int(n):
    return "{:,}".format(n)


def print_table(rows, headers):
    widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
    print("  ".join(h.ljust(w) for h, w in zip(headers, widths)))
    for r in rows:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))


class Report:
    """Collects the check results and what to explain under the tables."""

    def __init__(self):
        self.notes = set()  # (tool, issue)
        self.examples = []  # (tool, where, issue, paths)
        self.ours_ok = True

    def record(self, tool, where, issues, examples):
        for name in issues:
            self.notes.add((tool.name, name))
            self.examples.extend((tool.name, where, name, e) for e in examples.get(name, []))
        if issues and tool.command_text is not None:
            self.ours_ok = False

    def failed(self, tool):
        if tool.command_text is not None:
            self.ours_ok = False

    def print_notes(self):
        if not self.notes:
            return
        print()
        print("What the differences mean:")
        for name in sorted({n for _, n in self.notes}):
            print("  %-18s %s" % (name + ":", EXPLAIN[name]))
        for key in sorted(self.notes & KNOWN.keys()):
            print("  %-18s %s" % (key[0] + ", " + key[1] + ":", KNOWN[key]))
        print("Examples (paths relative to the tree):")
        for tool_name, where, name, paths in self.examples:
            more = " | ... (%d paths)" % len(paths) if len(paths) > 4 else ""
            print("  %s, %s, %s: %s%s" % (tool_name, where, name, " | ".join(paths[:4]), more))


def measure_floor(reader, manifest, runs, threads, workdir, sha256=False):
    """Median seconds of the floor with 1 and with N streams, its bytes, and the walk time.

    On a tree without a manifest the floor includes the walk, with as many threads as reads."""
    jobs = manifest.floor_jobs()
    one, many, walks, walks_many = [], [], [], []
    for _ in range(runs):
        one.append(run_floor(reader, jobs, 1, workdir))
        many.append(run_floor(reader, jobs, threads, workdir))
        walks.append(run_walk(reader, manifest.root))
        walks_many.append(run_walk(reader, manifest.root, threads))
    median = statistics.median
    read_one, read_many = median(s for s, _ in one), median(s for s, _ in many)
    walk_one, walk_many = median(s for s, _ in walks), median(s for s, _ in walks_many)
    print("Reads: %s files share a size with another; %.1f MiB must be read: %.3f s with 1 stream, "
          "%.3f s with %d streams" % (fmt_int(len(jobs)), one[0][1] / MIB, read_one, read_many, threads))
    print("Walk:  %s entries listed and lstat()ed in %.3f s with 1 thread, %.3f s with %d threads"
          % (fmt_int(walks[0][1]), walk_one, walk_many, threads))
    if sha256:
        hashed = median(run_floor(reader, jobs, 1, workdir, sha256=True)[0] for _ in range(runs))
        print("SHA-256: the same reads with every file's bytes hashed, on one core: %.3f s" % hashed)
    if isinstance(manifest, RealTree):
        print("Floor: walk + reads = %.3f s with 1 stream, %.3f s with %d streams"
              % (walk_one + read_one, walk_many + read_many, threads))
        return walk_one + read_one, walk_many + read_many
    print("Floor: the reads alone (the walk is not part of it on a generated tree)")
    return read_one, read_many


def time_tools(tools, manifest, args, workdir, report, floors):
    """Round-robin timed runs on the whole tree; prints the main table."""
    results = {t.name: {"times": [], "rss": [], "sets": None, "error": None} for t in tools}
    for run in range(args.runs):
        for t in tools:
            r = results[t.name]
            if r["error"]:
                continue  # a tool that failed once is not run again
            seconds, rss, sets, error = run_tool(t, [manifest.root], workdir, args.timeout)
            r["times"].append(seconds)
            r["rss"].append(rss)
            r["error"] = error
            if run == 0:
                r["sets"] = sets

    if isinstance(manifest, RealTree):
        return print_cross_check(tools, manifest, args, workdir, report, floors, results)
    expected = manifest.expected([manifest.root])
    ours_time = statistics.median(results[tools[0].name]["times"]) if args.ours else None

    def ratio(seconds):
        return "%.2f" % (seconds / ours_time) if ours_time else "n/a"

    rows = [] if args.ours else [["ours", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a (no --ours given)"]]
    for t in tools:
        r = results[t.name]
        seconds = statistics.median(r["times"])
        if r["error"]:
            report.failed(t)
            rows.append([t.name, "%.3f" % seconds, "-", "-", "-", "-", "no: " + r["error"]])
            continue
        issues, wasted, examples = check(manifest, expected, r["sets"], workdir)
        report.record(t, "tree", issues, examples)
        rows.append([t.name, "%.3f" % seconds, ratio(seconds), "%.1f" % (max(r["rss"]) / 1024),
                     fmt_int(len(r["sets"])), fmt_int(wasted), verdict(t.name, issues)])
    rows.append(["manifest", "", "", "", fmt_int(len(expected)),
                 fmt_int(sum((len(k) - 1) * v for k, v in expected.items())), ""])
    for label, seconds in zip(("floor 1", "floor %d" % args.threads), floors):
        rows.append([label, "%.3f" % seconds, ratio(seconds), "", "", "", ""])
    print_table(rows, ["tool", "time s", "ratio to ours", "peak MiB", "sets", "wasted bytes",
                       "agrees with manifest"])
    print("(ratio = tool time / our time: above 1 means we are faster)")


def print_cross_check(tools, tree, args, workdir, report, floors, results):
    """The main table of a tree without a manifest: each tool against the answer most tools give."""
    answers = {}
    for t in tools:
        r = results[t.name]
        if r["error"]:
            report.failed(t)
            continue
        answers[t.name] = tree.answer(r["sets"], workdir)
        report.examples.extend((t.name, "tree", "unknown paths", [u]) for u in tree.unknown)
    votes = collections.Counter(a for a, _ in answers.values())
    peer_votes = collections.Counter(a for name, (a, _) in answers.items() if not name.startswith("ours"))
    reference = None
    if votes:
        best = max(votes.values())
        tied = [a for a, n in votes.items() if n == best]
        # A tie is settled by the peers alone, so that our own builds never outvote them.
        tied.sort(key=lambda a: peer_votes[a], reverse=True)
        if len(tied) == 1 or peer_votes[tied[0]] > peer_votes[tied[1]]:
            reference = tied[0]
    ours_time = statistics.median(results[tools[0].name]["times"]) if args.ours else None

    def ratio(seconds):
        return "%.2f" % (seconds / ours_time) if ours_time else "n/a"

    rows = []
    for t in tools:
        r = results[t.name]
        seconds = statistics.median(r["times"])
        if r["error"]:
            rows.append([t.name, "%.3f" % seconds, "-", "-", "-", "-", "no: " + r["error"]])
            continue
        answer, issues = answers[t.name]
        others = sorted(n for n, (a, _) in answers.items() if a == answer and n != t.name)
        if reference is None:
            verdict_text = "no majority"
        elif answer == reference:
            verdict_text = "yes"
        else:
            verdict_text = "no: %d sets not in it, %d of its sets missing" % (
                len(answer - reference), len(reference - answer))
            issues = collections.Counter(issues, **{"differs from the others": 1})
            for s in list(answer - reference)[:2] + list(reference - answer)[:2]:
                report.examples.append((t.name, "tree", "differs from the others",
                                        sorted(tree.rel(tree.first_name[k], "/") for k in s)))
        if issues:
            report.notes.update((t.name, n) for n in issues)
            if t.command_text is not None:
                report.ours_ok = False
        if others:
            verdict_text += " (same as %s)" % ", ".join(others)
        rows.append([t.name, "%.3f" % seconds, ratio(seconds), "%.1f" % (max(r["rss"]) / 1024),
                     fmt_int(len(answer)), fmt_int(tree.wasted(answer)), verdict_text])
    for label, seconds in zip(("floor 1", "floor %d" % args.threads), floors):
        rows.append([label, "%.3f" % seconds, ratio(seconds), "", "", "", ""])
    print_table(rows, ["tool", "time s", "ratio to ours", "peak MiB", "sets", "wasted bytes",
                       "agrees with most tools"])
    print("(ratio = tool time / our time: above 1 means we are faster)")


def print_stages(tools, manifest, workdir, timeout):
    """One more, untimed run of each of ours at the diagnostic log level: what each search stage
    took in, passed on and read, so that a slow stage shows."""
    for t in tools:
        if not t.name.startswith("ours"):
            continue
        for leftover in os.listdir(workdir):
            os.unlink(os.path.join(workdir, leftover))
        env = dict(os.environ, NORVALE_LOG_LEVEL="2")
        try:
            proc = subprocess.run(t.argv([manifest.root], workdir), cwd=workdir, env=env, timeout=timeout,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except subprocess.TimeoutExpired:
            continue
        lines = [l.strip() for l in proc.stderr.decode(errors="replace").splitlines()
                 if "Search stage" in l or l.startswith("  stage ")]
        if lines:
            print()
            print("Stages of %s:" % t.name)
            for line in lines:
                print("  " + line[line.find("stage"):])


def check_directory_twice(tools, manifest, args, workdir, report):
    """Gives one directory twice: no file may be listed as its own duplicate."""
    twice = os.path.join(manifest.root, manifest.data["overlap_dir"])
    expected = manifest.expected([twice])
    print()
    print("Directory given twice (%s %s):" % (twice, twice))
    rows = []
    for t in tools:
        _, _, sets, error = run_tool(t, [twice, twice], workdir, args.timeout)
        if error:
            report.failed(t)
            rows.append([t.name, "-", "no: " + error])
            continue
        issues, _, examples = check(manifest, expected, sets, workdir)
        report.record(t, "twice", issues, examples)
        rows.append([t.name, fmt_int(len(sets)), verdict(t.name, issues)])
    rows.append(["manifest", fmt_int(len(expected)), ""])
    print_table(rows, ["tool", "sets", "agrees with manifest"])


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("tree", help="a tree made by gen_tree.py (its manifest is TREE.manifest.json), or any "
                   "other tree, such as /usr, which is only read")
    p.add_argument("--ours", action="append", default=[], metavar="CMD",
                   help="command that runs our engine; the input directories are appended; it prints "
                        "sets as paths one a line, blank line between sets (may be given more than once)")
    p.add_argument("--runs", type=int, default=3, help="timed runs per tool; the median time is shown")
    p.add_argument("--threads", type=int, default=os.cpu_count() or 1,
                   help="streams for the many-stream floor (default: the number of cores)")
    p.add_argument("--tools", default=",".join(t.name for t in PEERS),
                   help="comma-separated peers to run (default: all)")
    p.add_argument("--timeout", type=float, default=900, help="seconds before a run is ended (default 900)")
    p.add_argument("--sha256", action="store_true",
                   help="also time the floor's reads with SHA-256 of every file's bytes, on one core")
    p.add_argument("--no-install", action="store_true", help="do not run scripts/setup.sh")
    args = p.parse_args()
    if args.runs < 1:
        p.error("--runs must be at least 1")

    real = not os.path.exists(os.path.normpath(os.path.abspath(args.tree)) + ".manifest.json")
    if real:
        print("Listing %s (no manifest: the tools are checked against each other) ..." % args.tree)
    manifest = RealTree(args.tree) if real else Manifest(args.tree)
    wanted = [w for w in args.tools.split(",") if w]
    unknown = set(wanted) - {t.name for t in PEERS}
    if unknown:
        p.error("unknown tools: " + ", ".join(sorted(unknown)))
    tools = [ours_tool(i, c) for i, c in enumerate(args.ours)] + [t for t in PEERS if t.name in wanted]
    if not args.no_install:
        install_peers()
    reader = build_floor_reader()

    d = manifest.data
    if real:
        print("Tree %s: %s regular files (%s inodes), %.1f MiB, only read"
              % (manifest.root, fmt_int(len(manifest.inode_of)), fmt_int(len(manifest.size_of)),
                 sum(manifest.size_of.values()) / MIB))
    else:
        print("Tree %s: %s names, %s inodes, %.1f MiB; expected %s sets, %s wasted bytes (seed %d)"
              % (manifest.root, fmt_int(d["regular_names"]), fmt_int(d["inode_count"]),
                 d["total_bytes"] / MIB, fmt_int(d["set_count"]), fmt_int(d["wasted_bytes"]), d["seed"]))
    print("Machine: %d cores; cache warmed by reading every file; median of %d run(s)"
          % (os.cpu_count(), args.runs))
    report = Report()
    with tempfile.TemporaryDirectory(prefix="norv-bench-") as workdir:
        run_floor(reader, manifest.all_jobs(), args.threads, workdir)  # warms the page cache
        run_walk(reader, manifest.root)  # and the dentry and inode caches
        floors = measure_floor(reader, manifest, args.runs, args.threads, workdir, args.sha256)
        print()
        tool_dir = os.path.join(workdir, "tool")
        os.mkdir(tool_dir)
        time_tools(tools, manifest, args, tool_dir, report, floors)
        print_stages(tools, manifest, tool_dir, args.timeout)
        if manifest.data.get("overlap_dir"):
            check_directory_twice(tools, manifest, args, tool_dir, report)
    report.print_notes()
    for t in tools:
        if t.command_text:
            print("%s = %s DIRS..." % (t.name, t.command_text))
    return 0 if report.ours_ok else 1


if __name__ == "__main__":
    sys.exit(main())
