#!/usr/bin/env python3
"""Checks the #include lines of the source folders against the layer table.

The table (doc/layers.txt) says which folders each folder may include and
which headers of higher folders are ways up. Every `#include "..."` (and
`#include <...>` naming a folder of the table) of every source folder is
resolved as the compiler does (the including file's folder first, then the
top of the tree) and checked:

  layer          a folder includes a folder it may not, or a higher folder's
                 header that is not a way up open to it;
  way up         a way up includes something one of the folders it is open
                 to may not include;
  include cycle  files that include each other in a circle;
  table          a top folder with a CMakeLists.txt has no row, or the table
                 itself is malformed.

Each finding is printed as `file:line: rule: text` (paths relative to the
root). Exit status: 0 clean, 1 findings.
Usage: check_layers.py [--root DIR] [--table FILE]
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".hpp", ".h", ".cpp", ".cc", ".c", ".inl", ".ipp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Table:
    def __init__(self, name):
        self.name = name      # root-relative path of the table, for messages
        self.rows = {}        # folder -> set of folders it may include
        self.row_lines = {}   # folder -> line of its row
        self.ways_up = []     # (pattern, set of folders it is open to, line)
        self.not_layered = set()
        self.errors = []      # (line, text)

    def folder_of(self, path):
        """The table folder a root-relative path belongs to (longest row), or None."""
        best = None
        for folder in self.rows:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best

    def way_up_readers(self, path):
        readers = set()
        for pattern, folders, _ in self.ways_up:
            if fnmatch.fnmatchcase(path, pattern):
                readers |= folders
        return readers

    def may_include(self, folder, path):
        """Whether a file of `folder` may include the root-relative `path`."""
        target = self.folder_of(path)
        if target is None or target == folder or target in self.rows[folder]:
            return True
        return folder in self.way_up_readers(path)


def read_table(path, name):
    table = Table(name)
    section = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].strip()
                if section not in ("folders", "ways up", "not layered"):
                    table.errors.append((number, f"unknown section [{section}]"))
                continue
            if section == "not layered":
                table.not_layered.update(line.split())
                continue
            key, colon, rest = line.partition(":")
            key = key.strip()
            names = set(rest.split())
            if not colon or not key:
                table.errors.append((number, f"expected '<name>: <folders>', found '{line}'"))
            elif section == "folders":
                if key in table.rows:
                    table.errors.append((number, f"second row for folder {key}"))
                table.rows[key] = names
                table.row_lines[key] = number
            elif section == "ways up":
                table.ways_up.append((key, names, number))
            else:
                table.errors.append((number, "row outside a section"))
    for folder, names in table.rows.items():
        for name in sorted(names - set(table.rows)):
            table.errors.append((table.row_lines[folder], f"row {folder} names {name}, which has no row"))
    for pattern, folders, number in table.ways_up:
        if table.folder_of(pattern) is None:
            table.errors.append((number, f"way up {pattern} is in no folder of the table"))
        for name in sorted(folders - set(table.rows)):
            table.errors.append((number, f"way up {pattern} names {name}, which has no row"))
    return table


def strip_block_comments(lines):
    """The lines with /* ... */ comments blanked (line numbers kept)."""
    out = []
    inside = False
    for line in lines:
        text = ""
        i = 0
        while i < len(line):
            if inside:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                else:
                    inside = False
                    i = end + 2
            else:
                start = line.find("/*", i)
                if start < 0:
                    text += line[i:]
                    i = len(line)
                else:
                    text += line[i:start]
                    inside = True
                    i = start + 2
        out.append(text)
    return out


def resolve(root, table, including, name, quoted):
    """Root-relative path an include names, or None when it is not ours."""
    if quoted:
        local = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if not local.startswith("..") and os.path.isfile(os.path.join(root, local)):
            return local.replace(os.sep, "/")
    path = os.path.normpath(name).replace(os.sep, "/")
    if path.startswith(".."):
        return None
    if os.path.isfile(os.path.join(root, path)) or table.folder_of(path) is not None:
        return path
    return None


def source_files(root, table):
    for folder in sorted(table.rows):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for directory, subdirs, files in os.walk(base):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def read_includes(root, table, path):
    """(line, included root-relative path) of every include of ours in a file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        lines = strip_block_comments(f.read().splitlines())
    found = []
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            target = resolve(root, table, path, match.group(2).strip(), match.group(1) == '"')
            if target is not None:
                found.append((number, target))
    return found


def check_table(root, table, findings):
    for number, text in table.errors:
        findings.append((table.name, number, "table", text))
    known = set(table.rows) | table.not_layered
    for name in sorted(os.listdir(root)):
        if name not in known and os.path.isfile(os.path.join(root, name, "CMakeLists.txt")):
            findings.append((f"{name}/CMakeLists.txt", 1, "table",
                             f"folder {name} has no row in {table.name}"))


def check_layers(table, graph, findings):
    for path, includes in graph.items():
        folder = table.folder_of(path)
        readers = table.way_up_readers(path)
        for number, target in includes:
            if not table.may_include(folder, target):
                findings.append((path, number, "layer",
                                 f"{folder} may not include {table.folder_of(target)}: "
                                 f"{target} is not a way up open to {folder}"))
            for reader in sorted(readers):
                if reader != folder and not table.may_include(reader, target):
                    findings.append((path, number, "way up",
                                     f"{path} is a way up open to {reader}, which may not "
                                     f"include {target}"))


def find_cycles(graph):
    """Strongly connected components of the include graph with a circle in them."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = [0]

    def edges(node):
        return [target for _, target in graph.get(node, []) if target in graph]

    for start in sorted(graph):
        if start in index:
            continue
        # Iterative Tarjan: (node, iterator over its edges).
        work = [(start, iter(edges(start)))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(edges(nxt))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1 or node in edges(node):
                    components.append(sorted(component))
    return components


def circle_in(graph, component):
    """One circle through the first file of a component: [(file, line, target)]."""
    members = set(component)
    first = component[0]
    # Breadth-first from the first file back to itself, inside the component.
    previous = {}
    queue = [first]
    while queue:
        node = queue.pop(0)
        for number, target in graph[node]:
            if target not in members or target in previous:
                continue
            previous[target] = (node, number)
            if target == first:
                queue = []
                break
            queue.append(target)
    circle = []
    node = first
    while True:
        source, number = previous[node]
        circle.append((source, number, node))
        node = source
        if node == first:
            break
    circle.reverse()
    return circle


def check_cycles(graph, findings):
    for component in find_cycles(graph):
        circle = circle_in(graph, component)
        names = " -> ".join([circle[0][0]] + [target for _, _, target in circle])
        for source, number, target in circle:
            findings.append((source, number, "include cycle",
                             f"includes {target}, which leads back here: {names}"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    options = parser.parse_args()
    root = os.path.abspath(options.root)
    table_path = os.path.abspath(options.table or os.path.join(root, "doc", "layers.txt"))
    table = read_table(table_path, os.path.relpath(table_path, root).replace(os.sep, "/"))
    graph = {path: read_includes(root, table, path) for path in source_files(root, table)}
    findings = []
    check_table(root, table, findings)
    check_layers(table, graph, findings)
    check_cycles(graph, findings)
    for path, number, rule, text in findings:
        print(f"{path}:{number}: {rule}: {text}")
    if findings:
        print(f"{len(findings)} include(s) against the layers of {table.name}", file=sys.stderr)
        return 1
    print(f"{len(graph)} files follow the layers of {table.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
