#!/usr/bin/env python3
"""Builds a deterministic test tree for the duplicate-finder benchmark.

    gen_tree.py --seed 1 --preset large --out /tmp/norv-tree     # 100,000 files, ~500 MiB
    gen_tree.py --seed 1 --preset small --out /tmp/norv-small    # 5,000 files, ~96 MiB
    gen_tree.py --seed 1 --preset million --out /tmp/norv-million  # 1,000,000 files of 64 B-4 KiB
    gen_tree.py --seed 1 --preset bigfiles --out /tmp/norv-big     # 50,000 files, ~4 GiB, big decoys
    gen_tree.py --verify /tmp/norv-tree                          # re-walk and re-hash, check the manifest

The same seed and sizes give the same tree, byte for byte. Beside the tree, in DIR.manifest.json,
goes the manifest: every inode with its names, size and digests, the empty files and symbolic links,
and the EXPECTED duplicate sets with the wasted bytes. The sets come from hashing what was written,
not from what the generator meant to write, and --verify recomputes them from the disk alone.

Rules the expected sets follow:
  - a set is two or more distinct inodes of equal, non-empty content;
  - two names of one inode (hard links) are one member: never a duplicate of each other;
  - empty files and symbolic links are never members;
  - wasted bytes = sum over the sets of (members - 1) * size.
"""

import argparse
import hashlib
import json
import math
import os
import random
import stat
import sys

MIB = 1 << 20
BLOCK = 4096  # the head and tail block the manifest keeps digests of (used for the floor)
MANIFEST_VERSION = 1

PRESETS = {
    # name: (files, total bytes)
    "small": (5_000, 96 * MIB),
    "large": (100_000, 512 * MIB),  # about 500 MiB written
    # Many small files in 1,000 folders, 10% copies: the per-file cost of the search.
    "million": (1_000_000, 2000 * MIB),
    # Files of 100 MiB and more, equal in head and tail and different inside, beside small ones.
    "bigfiles": (50_000, 4096 * MIB),
}
# Presets of one shape only, without the edge cases of the mixed trees.
SHAPED = {"million", "bigfiles"}

# A few words to make names with spaces and UTF-8.
NAME_WORDS = ["photo", "report", "notes", "backup copy", "café", "naïve résumé", "Übersicht",
              "日本語", "данные", "ελληνικά", "emoji 🎉", "a b  c", "O'Brien", "back\\slash"]


def short_digest(data):
    return hashlib.blake2b(data, digest_size=8).hexdigest()


def manifest_path(root):
    return os.path.normpath(os.path.abspath(root)) + ".manifest.json"


class TreeWriter:
    """Writes files under the root and records every inode, name, empty file and symbolic link."""

    def __init__(self, root, seed):
        self.root = root
        self.seed = seed
        self.rng = random.Random(seed)
        self.content_counter = 0
        self.inodes = []  # [size, sha256, head digest, tail digest, [names]]
        self.inode_of = {}  # name -> inode index
        self.empties = []
        self.names = set()  # every name made, to refuse a second use
        self.symlinks = []  # [name, target]
        self.made_dirs = set()

    def fresh(self, size):
        """New content no other call returns (bytes from a seeded extendable-output hash)."""
        self.content_counter += 1
        return hashlib.shake_128(b"norv-bench/%d/%d" % (self.seed, self.content_counter)).digest(size)

    def _claim(self, rel):
        if rel in self.names:
            raise RuntimeError("name used twice: " + rel)
        self.names.add(rel)
        self._dir_for(rel)

    def _dir_for(self, rel):
        parent = os.path.dirname(rel)
        if parent and parent not in self.made_dirs:
            os.makedirs(os.path.join(self.root, parent), exist_ok=True)
            self.made_dirs.add(parent)

    def write(self, rel, data):
        self._claim(rel)
        with open(os.path.join(self.root, rel), "xb") as f:
            f.write(data)
        if not data:
            self.empties.append(rel)
            return -1
        self.inodes.append([len(data), hashlib.sha256(data).hexdigest(), short_digest(data[:BLOCK]),
                            short_digest(data[-BLOCK:]), [rel]])
        self.inode_of[rel] = len(self.inodes) - 1
        return len(self.inodes) - 1

    def hardlink(self, existing, rel):
        self._claim(rel)
        os.link(os.path.join(self.root, existing), os.path.join(self.root, rel))
        index = self.inode_of[existing]
        self.inodes[index][4].append(rel)
        self.inode_of[rel] = index

    def symlink(self, target, rel):
        self._claim(rel)
        os.symlink(target, os.path.join(self.root, rel))
        self.symlinks.append([rel, target])


def log_uniform(rng, low, high):
    return int(math.exp(rng.uniform(math.log(low), math.log(high))))


def special_name(rng, index, suffix):
    word = rng.choice(NAME_WORDS)
    return "%s %d%s" % (word, index, suffix)


def build_edge_cases(t, files, large_groups, budget_large):
    """Every category except the bulk of small files; returns the number of file names made."""
    rng = t.rng
    before = len(t.inode_of) + len(t.empties)

    # Same size, different content: the cost that size grouping cannot remove.
    per_size = max(8, files // 1000)
    for size in (4096, 65536, 100_003):
        for i in range(per_size):
            t.write("samesize/s%d/f%04d.bin" % (size, i), t.fresh(size))
    for i in range(max(4, files // 10_000)):
        t.write("samesize/s1MiB/f%02d.bin" % i, t.fresh(MIB))
    # Differ only in the last byte (prefix checks cannot split them), with one true pair.
    base = t.fresh(256 * 1024)
    for i in range(8):
        data = base[:-1] + bytes([i])
        t.write("samesize/lastbyte/v%d.bin" % i, data)
    t.write("samesize/lastbyte/v3 again.bin", base[:-1] + bytes([3]))
    # Differ only in the first byte, with one true pair.
    base = t.fresh(128 * 1024 + 7)
    for i in range(8):
        t.write("samesize/firstbyte/v%d.bin" % i, bytes([i]) + base[1:])
    t.write("samesize/firstbyte/v5 again.bin", bytes([5]) + base[1:])

    # Equal first and last 4 KiB, different middle; in each group v0 has a true copy.
    def head_tail_group(folder, size, variants):
        head, tail = t.fresh(BLOCK), t.fresh(BLOCK)
        datas = [head + t.fresh(size - 2 * BLOCK) + tail for _ in range(variants)]
        for i, data in enumerate(datas):
            t.write("%s/v%d.bin" % (folder, i), data)
        t.write("%s/v0 copy.bin" % folder, datas[0])

    for g in range(max(4, files // 2000)):
        head_tail_group("headtail/small/g%03d" % g, 64 * 1024 + g, 3)
    for g in range(large_groups):
        head_tail_group("headtail/large/g%d" % g, 8 * MIB + g, 2)

    # Hard links.
    data = t.fresh(5000)
    t.write("links/hard/pair a.txt", data)  # one inode, two names, no other copy: no set
    t.hardlink("links/hard/pair a.txt", "links/hard/pair b.txt")
    data = t.fresh(7001)
    t.write("links/hard/linked-with-copy/a", data)  # two names of one inode + one copy: a set of 2
    t.hardlink("links/hard/linked-with-copy/a", "links/hard/linked-with-copy/b")
    t.write("links/hard/linked-with-copy/independent copy", data)
    data = t.fresh(12_345)
    t.write("links/hard/many/name 00", data)  # one inode with 20 names + one copy elsewhere
    for i in range(1, 20):
        t.hardlink("links/hard/many/name 00", "links/hard/many/name %02d" % i)
    t.write("links/elsewhere/copy of many", data)
    data = t.fresh(3333)
    t.write("links/hard/many-alone/n00", data)  # one inode with 12 names and no copy: no set
    for i in range(1, 12):
        t.hardlink("links/hard/many-alone/n00", "links/hard/many-alone/n%02d" % i)
    data = t.fresh(64 * 1024 + 17)  # two inodes, each with two names: a set of 2
    t.write("links/hard/two-by-two/x1", data)
    t.hardlink("links/hard/two-by-two/x1", "links/other dir/x1 link")
    t.write("links/hard/two-by-two/x2", data)
    t.hardlink("links/hard/two-by-two/x2", "links/other dir/x2 link")

    # Symbolic links: to files, to directories, a loop, a chain loop, a dangling one.
    data = t.fresh(9000)
    t.write("links/sym/target.txt", data)
    t.write("links/sym/target copy.txt", data)
    t.symlink("target.txt", "links/sym/to file")
    t.symlink("../../samesize/lastbyte/v0.bin", "links/sym/to unique file")
    t.symlink("../../headtail", "links/sym/to dir")
    t.symlink(".", "links/sym/loop self")
    t.symlink("..", "links/sym/loop parent")
    t.symlink("loop b", "links/sym/loop a")
    t.symlink("loop a", "links/sym/loop b")
    t.symlink("does not exist", "links/sym/dangling")

    # Empty files.
    for i in range(max(20, files // 500)):
        t.write("empty/e%03d" % i if i % 3 else "empty/sub %d/empty.txt" % i, b"")

    # Tiny files: 1 to 3 bytes from a small alphabet, so they collide.
    for i in range(30):
        t.write("tiny/t%02d" % i, bytes(rng.choice(b"ab\n") for _ in range(rng.randint(1, 3))))

    # Many copies of one file, and a handful of copies of a 1 MiB file.
    data = t.fresh(3 * 1024)
    for i in range(max(20, files // 300)):
        t.write("copies/many/d%03d/same.txt" % i if i % 2 else "copies/many/c%03d.txt" % i, data)
    data = t.fresh(MIB)
    for i in range(10 if files >= 50_000 else 4):
        t.write("copies/big/%d/one-mib.bin" % i, data)

    # Names with spaces, quotes, backslashes, UTF-8; hidden files and directories.
    data = t.fresh(2222)
    t.write("names/with space.txt", data)
    t.write("names/café – naïve.txt", data)
    t.write("names/日本語のファイル.dat", data)
    t.write("names/dir with spaces/émoji 🎉 'quoted'.txt", data)
    t.write("names/back\\slash.txt", t.fresh(2223))
    t.write("names/-leading-dash", t.fresh(2224))
    data = t.fresh(4321)
    t.write("names/.hidden copy", data)
    t.write("names/.hidden dir/visible name", data)
    t.write("names/visible", data)

    # A deep chain (depth 42) with files at several levels.
    deep = "deep"
    top = t.fresh(6000)
    t.write("deep/top.bin", top)
    pair = t.fresh(6001)
    for level in range(1, 43):
        deep += "/d%02d" % level
        if level == 20 or level == 30:
            t.write(deep + "/pair.bin", pair)
        if level == 42:
            t.write(deep + "/bottom copy of top.bin", top)
        if level % 7 == 0:
            t.write(deep + "/unique.bin", t.fresh(6002))

    # A directory meant to be given twice on the command line: its own sets, links and empties.
    data = t.fresh(10_000)
    t.write("twice/a.txt", data)
    t.write("twice/sub/a copy.txt", data)
    for i in range(4):
        data = t.fresh(20_000 + i)
        t.write("twice/pair%d/one" % i, data)
        t.write("twice/pair%d/two" % i, data)
    data = t.fresh(30_000)
    for i in range(3):
        t.write("twice/three/%d" % i, data)
    data = t.fresh(40_000)
    t.write("twice/linked/x", data)
    t.hardlink("twice/linked/x", "twice/linked/x link")
    t.write("twice/linked/x copy", data)
    data = t.fresh(25_000)
    t.write("twice/outside twin.txt", data)  # its copy lies outside the directory
    t.write("elsewhere/twin of twice.txt", data)
    t.write("twice/empty", b"")
    t.write("twice/unique", t.fresh(50_000))
    t.symlink("a.txt", "twice/link to a")
    t.hardlink("twice/unique", "elsewhere/link into twice")  # a name outside the twice directory

    # Large files: a duplicate pair, a same-size pair that differs in the middle, a unique one.
    def mib_round(n):
        return max(MIB, n // (64 * 1024) * (64 * 1024))

    dup = mib_round(budget_large * 25 // 100) + 11
    same = mib_round(budget_large * 17 // 100) + 13
    single = mib_round(budget_large * 16 // 100) + 5
    data = t.fresh(dup)
    t.write("large/dup pair/first.bin", data)
    t.write("large/dup pair/second.bin", data)
    head, tail = t.fresh(MIB), t.fresh(MIB)
    t.write("large/same size/a.bin", head + t.fresh(same - 2 * MIB) + tail)
    t.write("large/same size/b.bin", head + t.fresh(same - 2 * MIB) + tail)
    t.write("large/single.bin", t.fresh(single))
    del data, head, tail

    return len(t.inode_of) + len(t.empties) - before


def build_bulk(t, count):
    """Many small files in a two-level fan-out plus one wide directory; some are copies."""
    rng = t.rng
    wide = min(2000, count // 2)
    dirs = max(1, (count - wide) // 50)
    fan = max(1, int(math.isqrt(dirs)))
    pool = []  # recent contents, to copy from
    for i in range(count):
        if pool and rng.random() < 0.15:
            data = rng.choice(pool)
        else:
            if rng.random() < 0.003:
                size = log_uniform(rng, 16 * 1024, 512 * 1024)
            else:
                size = log_uniform(rng, 16, 16 * 1024)
            data = t.fresh(size)
            pool.append(data)
            if len(pool) > 5000:
                pool.pop(rng.randrange(len(pool)))
        suffix = rng.choice([".txt", ".jpg", ".c", ".bin", ""])
        name = special_name(rng, i, suffix) if rng.random() < 0.05 else "f%06d%s" % (i, suffix)
        if i < wide:
            rel = "wide/" + name
        else:
            d = rng.randrange(dirs)
            rel = "bulk/%03d/%03d/%s" % (d % fan, d // fan, name)
        t.write(rel, data)


def build_million(t, count):
    """count files of 64 B to 4 KiB spread over 1,000 folders; 10% are copies of an earlier file."""
    rng = t.rng
    pool = []
    for i in range(count):
        if pool and rng.random() < 0.10:
            data = rng.choice(pool)
        else:
            data = t.fresh(rng.randint(64, 4096))
            pool.append(data)
            if len(pool) > 5000:
                pool.pop(rng.randrange(len(pool)))
        t.write("m%03d/f%07d.dat" % (i % 1000, i), data)


def build_bigfiles(t, count, size):
    """Groups of files of 100 to 150 MiB that share their first and last MiB and differ by one byte
    inside (each group also holds a true copy), then small files up to the file count. The big
    files take about 80% of the size."""
    rng = t.rng
    big_budget = size * 8 // 10
    made, used, g = 0, 0, 0
    while used < big_budget:
        length = rng.randint(100 * MIB, 150 * MIB)
        base = bytearray(t.fresh(length))
        # v0, its copy, and variants that differ from v0 in one byte at different depths
        variants = 3 if used + 4 * length <= big_budget else 1
        t.write("big/g%02d/v0.bin" % g, bytes(base))
        t.write("big/g%02d/v0 copy.bin" % g, bytes(base))
        for v in range(1, variants + 1):
            at = MIB + rng.randrange(length - 2 * MIB)
            base[at] ^= 0x5A
            t.write("big/g%02d/v%d.bin" % (g, v), bytes(base))
            base[at] ^= 0x5A
        made += 2 + variants
        used += (2 + variants) * length
        g += 1
    del base
    small = max(0, count - made)
    budget = max(small * 1024, size - used)
    mean = budget / max(1, small)
    pool = []
    for i in range(small):
        if pool and rng.random() < 0.15:
            data = rng.choice(pool)
        else:
            data = t.fresh(max(16, int(rng.expovariate(1.0 / mean))))
            pool.append(data)
            if len(pool) > 2000:
                pool.pop(rng.randrange(len(pool)))
        t.write("small/%03d/s%06d.bin" % (i % 500, i), data)


def expected_sets(inodes):
    """Groups inodes of equal content: sets of two or more, biggest waste first."""
    groups = {}
    for index, (size, sha, _head, _tail, _names) in enumerate(inodes):
        groups.setdefault((size, sha), []).append(index)
    sets = [(key, members) for key, members in groups.items() if len(members) > 1]
    sets.sort(key=lambda s: (-(len(s[1]) - 1) * s[0][0], s[0][1]))
    return [{"size": key[0], "sha256": key[1], "inodes": members} for key, members in sets]


def make_manifest(seed, files, inodes, empties, symlinks, overlap_dir):
    sets = expected_sets(inodes)
    return {
        "version": MANIFEST_VERSION,
        "seed": seed,
        "requested_files": files,
        "block": BLOCK,
        "overlap_dir": overlap_dir,
        "regular_names": sum(len(i[4]) for i in inodes) + len(empties),
        "inode_count": len(inodes),
        "total_bytes": sum(i[0] for i in inodes),
        "set_count": len(sets),
        "wasted_bytes": sum((len(s["inodes"]) - 1) * s["size"] for s in sets),
        "sets": sets,
        "empty_files": sorted(empties),
        "symlinks": sorted(symlinks),
        # [size, sha256, blake2b-64 of the first 4 KiB, of the last 4 KiB, [names]]
        "inodes": inodes,
    }


def write_json(path, obj):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(tmp, path)


def generate(args):
    files, size = PRESETS[args.preset]
    files = args.files or files
    size = int(args.size_mib * MIB) if args.size_mib else size
    root = os.path.normpath(os.path.abspath(args.out))
    if os.path.lexists(root) and (not os.path.isdir(root) or os.listdir(root)):
        sys.exit("gen_tree: %s exists and is not an empty directory" % root)
    os.makedirs(root, exist_ok=True)
    t = TreeWriter(root, args.seed)
    overlap_dir = "twice"
    if args.preset in SHAPED:
        overlap_dir = None
        if args.preset == "million":
            build_million(t, files)
        else:
            build_bigfiles(t, files, size)
    else:
        build_mixed(t, files, size)

    manifest = make_manifest(args.seed, files, t.inodes, t.empties, t.symlinks, overlap_dir)
    write_json(manifest_path(root), manifest)
    print("gen_tree: %s: %d names, %d inodes, %.1f MiB, %d expected sets, %.1f MiB wasted; manifest %s"
          % (root, manifest["regular_names"], manifest["inode_count"], manifest["total_bytes"] / MIB,
             manifest["set_count"], manifest["wasted_bytes"] / MIB, manifest_path(root)))


def build_mixed(t, files, size):
    """The edge cases of every category, the large files, then the bulk of small files."""
    # The edge cases have a fixed cost; the large files get what the budget leaves after an
    # estimate of the rest (bulk files average about 2.8 KiB), at least 8 MiB.
    bulk_estimate = int(files * 2.8 * 1024)
    fixed_estimate = (max(8, files // 1000) * 169_635 + max(4, files // 10_000) * MIB + 400 * 1024
                      + max(4, files // 2000) * 4 * 64 * 1024 + (10 if files >= 50_000 else 4) * MIB)
    large_groups = 2 if size >= 256 * MIB else 1  # groups of three ~8 MiB files
    fixed_estimate += large_groups * 3 * 8 * MIB
    budget_large = max(8 * MIB, size - bulk_estimate - fixed_estimate)
    made = build_edge_cases(t, files, large_groups, budget_large)
    build_bulk(t, max(0, files - made))


def walk(root):
    """Regular files by (device, inode), empty files and symbolic links, read from the disk only."""
    by_id, empties, symlinks = {}, [], []
    stack = [""]
    while stack:
        rel_dir = stack.pop()
        with os.scandir(os.path.join(root, rel_dir)) as it:
            for entry in it:
                rel = os.path.join(rel_dir, entry.name) if rel_dir else entry.name
                st = entry.stat(follow_symlinks=False)
                if stat.S_ISLNK(st.st_mode):
                    symlinks.append([rel, os.readlink(entry.path)])
                elif stat.S_ISDIR(st.st_mode):
                    stack.append(rel)
                elif stat.S_ISREG(st.st_mode):
                    if st.st_size == 0:
                        empties.append(rel)
                    else:
                        by_id.setdefault((st.st_dev, st.st_ino), []).append(rel)
    return by_id, empties, symlinks


def file_digests(path):
    sha = hashlib.sha256()
    size = 0
    with open(path, "rb") as f:
        head = f.read(BLOCK)
        sha.update(head)
        size += len(head)
        tail = head
        while True:
            chunk = f.read(MIB)
            if not chunk:
                break
            sha.update(chunk)
            size += len(chunk)
            tail = (tail + chunk)[-BLOCK:]
    return [size, sha.hexdigest(), short_digest(head), short_digest(tail)]


def verify(root):
    root = os.path.normpath(os.path.abspath(root))
    with open(manifest_path(root), encoding="utf-8") as f:
        manifest = json.load(f)
    by_id, empties, symlinks = walk(root)
    disk_inodes = []
    for names in by_id.values():
        digests = file_digests(os.path.join(root, names[0]))
        disk_inodes.append(digests + [sorted(names)])
    problems = []

    def canon(inodes):
        return sorted((i[0], i[1], i[2], i[3], tuple(sorted(i[4]))) for i in inodes)

    if canon(disk_inodes) != canon(manifest["inodes"]):
        on_disk, listed = set(canon(disk_inodes)), set(canon(manifest["inodes"]))
        for extra in sorted(on_disk - listed)[:10]:
            problems.append("on disk, not in the manifest: %s" % (extra,))
        for missing in sorted(listed - on_disk)[:10]:
            problems.append("in the manifest, not on disk: %s" % (missing,))
    if sorted(empties) != manifest["empty_files"]:
        problems.append("empty files differ")
    if sorted(symlinks) != [list(s) for s in manifest["symlinks"]]:
        problems.append("symbolic links differ")

    def set_keys(inodes, sets):
        return sorted((s["size"], s["sha256"], tuple(sorted(tuple(sorted(inodes[i][4])) for i in s["inodes"])))
                      for s in sets)

    disk_sets = expected_sets(disk_inodes)
    if set_keys(disk_inodes, disk_sets) != set_keys(manifest["inodes"], manifest["sets"]):
        problems.append("expected sets differ from the sets recomputed from the disk")
    wasted = sum((len(s["inodes"]) - 1) * s["size"] for s in disk_sets)
    if wasted != manifest["wasted_bytes"]:
        problems.append("wasted bytes: manifest %d, disk %d" % (manifest["wasted_bytes"], wasted))
    for p in problems:
        print("verify: " + p)
    if problems:
        print("verify: FAILED (%s)" % root)
        return 1
    print("verify: OK: %s: %d inodes, %d sets, %d wasted bytes, %d empty files, %d symbolic links"
          % (root, len(disk_inodes), len(disk_sets), wasted, len(empties), len(symlinks)))
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--preset", choices=sorted(PRESETS), default="large")
    p.add_argument("--files", type=int, help="number of file names (overrides the preset)")
    p.add_argument("--size-mib", type=float, help="approximate total size in MiB (overrides the preset)")
    p.add_argument("--out", help="directory to create (must not exist or be empty)")
    p.add_argument("--verify", metavar="DIR", help="re-walk DIR, re-hash every file and check its manifest")
    args = p.parse_args()
    if args.verify:
        sys.exit(verify(args.verify))
    if not args.out:
        p.error("--out or --verify is required")
    generate(args)


if __name__ == "__main__":
    main()
