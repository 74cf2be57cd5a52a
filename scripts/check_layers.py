#!/usr/bin/env python3
"""Refuses an include that points up the layers, folders that include each other in a cycle, and
files of the GUI libraries that include each other in a cycle.

The layers, bottom up, are in LAYERS below and in docs/architecture.md; keep the two the same.
A file may include headers of its own layer and of the layers below it. Inside platform/zoa,
platform/zum, platform/zumgui and dialogs the subfolders (rooms) are ordered the same way
(SUBFOLDERS), and no source file stands at the top of those four. Project headers are included
by folder from the root of their library:

    platform/     "zoa/core/ZOA_List.h", "zum/scan/ScanWalk.h"
    libnorvcore/  "model/ZOA_DupReport.h", "engine/ZOA_DupManager.h"
    the top       "console/ZOA_Norvale.h" (programs and the dialog library)
    tests/        "support/TestSupport.h" (shared test helpers)

Only tests and benchmarks include a helper header beside them by its plain name.

Inside FILE_CYCLE_FOLDERS no two files include each other, directly or around a circle: a widget
tells its owner what the user asked through a Qt signal and never includes it. A header and the
sources of its class (X.h, X.cpp, XPart.cpp) count as one unit.

    scripts/check_layers.py [--root DIR]   checks a tree (default: this one); exit 1 on any fault
    scripts/check_layers.py --self-test    plants faults in small trees and checks that each is found
"""

import argparse
import os
import re
import sys
import tempfile

# Tiers from the bottom up; layers of one tier (the programs) may not include each other.
LAYERS = [
    [("zoa", ["platform/zoa"])],
    [("zum", ["platform/zum"])],
    [("model", ["libnorvcore/model"])],
    [("classifier", ["libnorvcore/classifier"])],
    [("exporters", ["libnorvcore/exporters"])],
    [("engine", ["libnorvcore/engine"])],
    [("reports", ["libnorvcore/reports"])],
    [("protocol", ["libnorvcore/protocol"])],
    [("views", ["libnorvcore/views"])],
    [("dialogs", ["dialogs", "platform/zumgui"])],
    [("console", ["console"]), ("desktop", ["desktop"]), ("server", ["server"])],
]

# The rooms of the platform libraries and of the dialog library from the bottom up: each may include
# those before it. dialogs and platform/zumgui are one layer, but their rooms are two orders: a room
# of one may include any room of the other (the cycle check still keeps the two apart).
SUBFOLDERS = {
    "platform/zoa": ["text", "core", "threads", "config", "files", "xml", "sql", "zip", "sinks",
                     "documents", "mail", "net"],
    "platform/zum": ["records", "logs", "xml", "tasks", "rules", "config", "commands", "sql", "tables",
                     "search", "scan", "classify", "cmdtool", "monitors", "net"],
    "platform/zumgui": ["text", "resources", "widgets", "progress", "charts", "network", "hash", "search",
                        "reports", "window"],
    "dialogs": ["shared", "command", "sets", "results", "reports", "panes", "sidebar"],
}

# Libraries in which files may not include each other in a cycle (see units()).
FILE_CYCLE_FOLDERS = ["dialogs", "platform/zumgui"]

# Where an include by folder starts, by its first component.
INCLUDE_ROOTS = {
    "zoa": "platform", "zum": "platform", "zumgui": "platform",
    "model": "libnorvcore", "classifier": "libnorvcore", "exporters": "libnorvcore",
    "engine": "libnorvcore", "reports": "libnorvcore", "protocol": "libnorvcore", "views": "libnorvcore",
    "console": "", "dialogs": "", "desktop": "", "server": "",
    "support": "tests",
}

# Test folders take the layer of the folder they mirror (tests/libnorvcore/engine: engine), or the
# one named here; tests/support serves every test.
TEST_LAYERS = {
    "tests/libnorvcore/reports": "reports",  # the report model, the reporter and the report store
}
FREE_FOLDERS = ["tests/support", "tests/fuzz", "tests/screenshots", "bench"]  # may include any layer
SCANNED = ["platform", "libnorvcore", "console", "dialogs", "desktop", "server", "tests", "bench"]
SOURCE_EXT = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

TOP = len(LAYERS)


def layer_rank():
    """layer name -> (tier, folders)."""
    ranks = {}
    for tier, layers in enumerate(LAYERS):
        for name, folders in layers:
            ranks[name] = (tier, folders)
    return ranks


RANKS = layer_rank()


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def place(folder, layer_only=False):
    """Where a folder sits: (layer or None, tier, (library, room index) or None), or None if it has no
    place.
    layer_only: the layer is enough (a test folder need not mirror a platform subfolder)."""
    for test_folder, layer in TEST_LAYERS.items():
        if under(folder, test_folder):
            return (layer, RANKS[layer][0], None)
    for free in FREE_FOLDERS:
        if under(folder, free):
            return (None, TOP, None)
    if under(folder, "tests"):
        mirrored = place(folder[len("tests/"):], layer_only=True) if folder != "tests" else None
        return None if mirrored is None else (mirrored[0], mirrored[1], None)
    best = None
    for name, (tier, folders) in RANKS.items():
        for f in folders:
            if under(folder, f) and (best is None or len(f) > len(best[3])):
                best = (name, tier, None, f)
    if best is None:
        return None
    name, tier, _, base = best
    subs = SUBFOLDERS.get(base)
    if subs is None or layer_only:
        return (name, tier, None)
    rest = folder[len(base) + 1:].split("/")[0] if folder != base else ""
    if rest not in subs:
        return None
    return (name, tier, (base, subs.index(rest)))


def source_files(root):
    for top in SCANNED:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d != "data")
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXT):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def resolve(root, including, text, all_names):
    """The header an include names, relative to root; None for a header outside the tree.
    Raises ValueError with the reason when the include is not in the folder form."""
    if "/" in text:
        first = text.split("/")[0]
        if first not in INCLUDE_ROOTS:
            raise ValueError(f'"{text}" starts with no folder of the layers')
        path = os.path.normpath(os.path.join(INCLUDE_ROOTS[first], text))
        if not os.path.isfile(os.path.join(root, path)):
            raise ValueError(f'"{text}" names no file (looked for {path})')
        return path
    folder = os.path.dirname(including)
    sibling = os.path.join(folder, text)
    if text not in all_names:
        return None  # a library's header, not ours
    private = under(folder, "tests") and not under(folder, "tests/support") or under(folder, "bench")
    if private and os.path.isfile(os.path.join(root, sibling)):
        return sibling
    raise ValueError(f'"{text}": include it by folder ("{suggest(all_names[text][0])}")')


def suggest(path):
    for first, base in INCLUDE_ROOTS.items():
        prefix = (base + "/" if base else "") + first + "/"
        if path.startswith(prefix):
            return path[len(base) + 1:] if base else path
    return path


def describe(folder, where):
    layer, _, sub = where
    if layer is None:
        return folder
    return f"{folder} (layer {layer})"


def check(root):
    faults = []
    files = list(source_files(root))
    all_names = {}
    for f in files:
        all_names.setdefault(os.path.basename(f), []).append(f)
    edges = {}  # folder -> {folder: (file, line)}
    unit_of = units(files)
    unit_edges = {}  # unit -> {unit: (file, line)}
    for f in files:
        folder = os.path.dirname(f)
        here = place(folder)
        if here is None:
            faults.append(f"{f}: folder {folder} has no place in the layers (scripts/check_layers.py, "
                          "docs/architecture.md)")
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
            for number, line in enumerate(src, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                try:
                    target = resolve(root, f, m.group(1), all_names)
                except ValueError as e:
                    faults.append(f"{f}:{number}: {e}")
                    continue
                if target is None:
                    continue
                to_folder = os.path.dirname(target)
                if f in unit_of and target in unit_of and unit_of[f] != unit_of[target]:
                    unit_edges.setdefault(unit_of[f], {}).setdefault(unit_of[target], (f, number))
                if to_folder == folder or under(to_folder, "tests/support"):
                    continue
                there = place(to_folder)
                if there is None:
                    faults.append(f"{f}:{number}: includes {target}, whose folder has no place in the layers")
                    continue
                edges.setdefault(folder, {}).setdefault(to_folder, (f, number))
                if upward(here, there):
                    faults.append(f"{f}:{number}: {describe(folder, here)} includes {target} from "
                                  f"{describe(to_folder, there)}, above its own")
    for cycle in cycles(edges):
        steps = []
        for a, b in zip(cycle, cycle[1:] + cycle[:1]):
            f, number = edges[a][b]
            steps.append(f"{a} -> {b} ({f}:{number})")
        faults.append("include cycle between folders: " + "; ".join(steps))
    for members, cycle in cycle_groups(unit_edges):
        steps = []
        for a, b in zip(cycle, cycle[1:] + cycle[:1]):
            f, number = unit_edges[a][b]
            steps.append(f"{a} -> {b} ({f}:{number})")
        faults.append(f"include cycle between files, {len(members)} in it ({', '.join(members)}), one way "
                      "round: " + "; ".join(steps) + " (let the lower one signal its owner instead of "
                      "including it)")
    return faults


def units(files):
    """file -> its unit (folder/stem of its class) for the files of FILE_CYCLE_FOLDERS. A source
    belongs to the header of its own stem beside it, or else to the longest header stem beside it
    that starts its name (ZOA_DupReportsDlgOps.cpp: ZOA_DupReportsDlg)."""
    chosen = [f for f in files if any(under(f, top) for top in FILE_CYCLE_FOLDERS)]
    headers = {}
    for f in chosen:
        stem, ext = os.path.splitext(f)
        if ext in (".h", ".hpp"):
            headers.setdefault(os.path.dirname(f), set()).add(os.path.basename(stem))
    result = {}
    for f in chosen:
        folder = os.path.dirname(f)
        stem = os.path.splitext(os.path.basename(f))[0]
        owners = [h for h in headers.get(folder, ()) if stem.startswith(h)]
        result[f] = os.path.join(folder, max(owners, key=len) if owners else stem)
    return result


def upward(here, there):
    layer, tier, sub = here
    to_layer, to_tier, to_sub = there
    if to_tier > tier:
        return True
    if to_tier == tier and layer is not None and to_layer != layer:
        return True  # programs of one tier stay apart
    if to_layer == layer and sub is not None and to_sub is not None:
        return to_sub[0] == sub[0] and to_sub[1] > sub[1]  # rooms of one library
    return False


def cycles(edges):
    """Strongly connected groups of more than one node, each as one cycle through them."""
    return [path for _, path in cycle_groups(edges)]


def cycle_groups(edges):
    """Strongly connected groups of more than one node: (sorted members, one cycle through them)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    groups = []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(set(group))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    result = []
    for group in groups:
        start = min(group)
        path = find_cycle(edges, group, start)
        result.append((sorted(group), path))
    return result


def find_cycle(edges, group, start):
    """A shortest path from start back to itself inside the group."""
    previous = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, {})):
            if w not in group:
                continue
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path))
            if w not in previous:
                previous[w] = v
                queue.append(w)
    return sorted(group)


def self_test():
    """Small trees: a clean one passes; each planted fault is found."""
    clean = {
        "platform/zoa/text/ZOA_Text.h": "",
        "platform/zoa/core/ZOA_Report.h": '#include "zoa/text/ZOA_Text.h"\n',
        "platform/zum/scan/ScanWalk.h": '#include "zoa/core/ZOA_Report.h"\n',
        "libnorvcore/model/ZOA_DupReport.h": '#include "zum/scan/ScanWalk.h"\n',
        "libnorvcore/engine/ZOA_DupManager.h": '#include "model/ZOA_DupReport.h"\n',
        "console/ZOA_Norvale.cpp": '#include "engine/ZOA_DupManager.h"\n#include <vector>\n',
        "tests/support/TestSupport.h": "",
        "tests/platform/zoa/TextTest.cpp": '#include "zoa/text/ZOA_Text.h"\n#include "Fixture.h"\n'
                                           '#include "support/TestSupport.h"\n',
        "tests/platform/zoa/Fixture.h": "",
        "platform/zumgui/text/GuiText.h": '#include "zoa/text/ZOA_Text.h"\n',
        "platform/zumgui/window/ZUM_Window.h": '#include "zumgui/text/GuiText.h"\n',
        "dialogs/shared/DialogStyle.h": '#include "zumgui/text/GuiText.h"\n',
        # A low room of one library may include a high room of the other.
        "dialogs/results/ZOA_Results.h": '#include "dialogs/shared/DialogStyle.h"\n'
                                         '#include "zumgui/window/ZUM_Window.h"\n',
        "platform/zumgui/charts/ChartModel.h": "",
        "dialogs/panes/ZOA_Pane.h": "",
        # A widget and the window that owns it: the window includes the widget, never back.
        "dialogs/reports/ZOA_ReportsView.h": "",
        "dialogs/reports/ZOA_ReportsView.cpp": '#include "dialogs/reports/ZOA_ReportsView.h"\n',
        "dialogs/reports/ZOA_ReportsDlg.h": "",
        "dialogs/reports/ZOA_ReportsDlg.cpp": '#include "dialogs/reports/ZOA_ReportsDlg.h"\n',
        "dialogs/reports/ZOA_ReportsDlgOps.cpp": '#include "dialogs/reports/ZOA_ReportsDlg.h"\n'
                                                 '#include "dialogs/reports/ZOA_ReportsView.h"\n',
        "platform/zumgui/charts/ChartView.h": "",
        "platform/zumgui/charts/ChartSlide.cpp": '#include "zumgui/charts/ChartView.h"\n',
    }
    plants = {
        "upward include": ("libnorvcore/model/ZOA_DupSet.h", '#include "engine/ZOA_DupManager.h"\n'),
        "upward subfolder": ("platform/zoa/text/ZOA_Time.h", '#include "zoa/core/ZOA_Report.h"\n'),
        "program into program": ("desktop/Main.cpp", '#include "console/ZOA_Norvale.cpp"\n'),
        "plain include across folders": ("libnorvcore/engine/Loop.cpp", '#include "ZOA_DupReport.h"\n'),
        "folder without a place": ("libnorvcore/attic/Old.h", ""),
        "test above its layer": ("tests/platform/zoa/WalkTest.cpp", '#include "zum/scan/ScanWalk.h"\n'),
        "upward room in zumgui": ("platform/zumgui/text/GuiNote.h", '#include "zumgui/charts/ChartModel.h"\n'),
        "upward room in dialogs": ("dialogs/results/ZOA_ResultsCmd.cpp", '#include "dialogs/panes/ZOA_Pane.h"\n'),
        "source at the top of dialogs": ("dialogs/ZOA_Loose.h", '#include "dialogs/shared/DialogStyle.h"\n'),
        "source at the top of zumgui": ("platform/zumgui/GuiLoose.h", ""),
        "room without a place": ("dialogs/attic/ZOA_Old.h", ""),
    }
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        write_tree(tmp, "clean", clean)
        if check(os.path.join(tmp, "clean")):
            failures.append("clean tree: " + "; ".join(check(os.path.join(tmp, "clean"))))
        for name, (path, text) in plants.items():
            tree = dict(clean)
            tree[path] = text
            write_tree(tmp, name, tree)
            if not check(os.path.join(tmp, name)):
                failures.append(f"{name}: not found")
        # Folders of one layer have no order between them: only the cycle check sees this.
        tree = dict(clean)
        tree["platform/zumgui/window/ZUM_Frame.h"] = '#include "dialogs/results/ZOA_Results.h"\n'
        write_tree(tmp, "cycle", tree)
        found = check(os.path.join(tmp, "cycle"))
        if len(found) != 1 or "cycle" not in found[0]:
            failures.append("folder cycle: " + ("; ".join(found) or "not found"))
        # Files of one room that include each other: directly, through a part of a class
        # (ZOA_ReportsDlgOps.cpp), or around three files; each circle is one fault naming its members.
        file_cycles = {
            "file cycle in dialogs": ({"dialogs/reports/ZOA_ReportsView.cpp":
                                       '#include "dialogs/reports/ZOA_ReportsView.h"\n'
                                       '#include "dialogs/reports/ZOA_ReportsDlg.h"\n'},
                                      ["dialogs/reports/ZOA_ReportsView", "dialogs/reports/ZOA_ReportsDlg"]),
            "file cycle through a part": ({"dialogs/reports/ZOA_ReportsView.h":
                                           '#include "dialogs/reports/ZOA_ReportsDlg.h"\n'},
                                          ["dialogs/reports/ZOA_ReportsView", "dialogs/reports/ZOA_ReportsDlg"]),
            "file cycle in zumgui": ({"platform/zumgui/charts/ChartView.h": '#include "zumgui/charts/ChartSlide.h"\n',
                                      "platform/zumgui/charts/ChartSlide.h": '#include "zumgui/charts/ChartModel.h"\n',
                                      "platform/zumgui/charts/ChartModel.h": '#include "zumgui/charts/ChartView.h"\n'},
                                     ["platform/zumgui/charts/ChartView", "platform/zumgui/charts/ChartSlide",
                                      "platform/zumgui/charts/ChartModel"]),
        }
        for name, (planted, members) in file_cycles.items():
            tree = dict(clean)
            tree.update(planted)
            write_tree(tmp, name, tree)
            found = check(os.path.join(tmp, name))
            if len(found) != 1 or "cycle between files" not in found[0] or \
                    f"({', '.join(sorted(members))})" not in found[0] or \
                    not all(m + " ->" in found[0] for m in members):
                failures.append(name + ": " + ("; ".join(found) or "not found"))
    for f in failures:
        print("check_layers self-test: " + f, file=sys.stderr)
    return 1 if failures else 0


def write_tree(tmp, name, tree):
    for path, text in tree.items():
        full = os.path.join(tmp, name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    faults = check(os.path.abspath(args.root))
    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"check_layers: {len(faults)} fault(s); the layers are in docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
