#!/usr/bin/env python3
"""The include half of the layer check (standard library only).

The configure writes a manifest of every library: its layer and the source
files it compiles (which makes the file-to-library map exact, excluded files
and nested folders included), and the engine libraries it links. This script
reads every library source's quoted includes, resolves each the way the
compiler does (the including file's folder first, then the checkout root),
and refuses:
  - an include of a header whose library lies in a higher layer, naming the
    file and line;
  - an include of a header of the tree that no library compiles, from a
    library (a test's or a program's header is no library's to use);
  - a cycle in the library graph, whose edges are the declared links and the
    includes between libraries, within a layer as across layers.
A header the tree does not hold (system, generated) is not checked.

Manifest lines, tab-separated:
  layer    <index> <name>
  library  <name> <layer index> <engine links, ';'-separated>
  source   <library> <path relative to the checkout>
"""

import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include[ \t]*"([^"\n]+)"', re.MULTILINE)


class Tree:
    def __init__(self, source_dir, manifest_path):
        self.source_dir = os.path.abspath(source_dir)
        self.layer_names = {}
        self.layer_of = {}
        self.links = {}
        self.owner = {}
        with open(manifest_path, encoding="utf-8") as manifest:
            for number, line in enumerate(manifest, 1):
                fields = line.rstrip("\n").split("\t")
                kind = fields[0]
                if kind == "layer" and len(fields) == 3:
                    self.layer_names[int(fields[1])] = fields[2]
                elif kind == "library" and len(fields) == 4:
                    self.layer_of[fields[1]] = int(fields[2])
                    self.links[fields[1]] = [link for link in fields[3].split(";") if link]
                elif kind == "source" and len(fields) == 3:
                    self.owner[os.path.normpath(fields[2])] = fields[1]
                elif line.strip():
                    raise ValueError(f"{manifest_path}:{number}: unreadable manifest line")

    def describe(self, library):
        layer = self.layer_of.get(library)
        return f"{library} (layer {self.layer_names.get(layer, layer)})"

    def resolve(self, includer, text):
        """The tree-relative path the compiler would open, or None outside the tree."""
        if os.path.isabs(text):
            return None
        for base in (os.path.dirname(includer), ""):
            candidate = os.path.normpath(os.path.join(base, text))
            if candidate.startswith(".."):
                continue
            if candidate in self.owner or os.path.isfile(os.path.join(self.source_dir, candidate)):
                return candidate
        return None

    def includes(self, path):
        try:
            with open(os.path.join(self.source_dir, path), "rb") as source:
                content = source.read()
        except FileNotFoundError:
            # Removed since the configure listed it: it includes nothing now.
            return
        for match in INCLUDE.finditer(content):
            line = content.count(b"\n", 0, match.start()) + 1
            yield line, match.group(1).decode("utf-8", "replace")


def check(tree):
    """Returns the problems, each one line, in a stable order."""
    problems = []
    # (from, to) -> the first evidence of the edge, for the cycle message.
    edges = {}
    for library, links in tree.links.items():
        for link in links:
            if link in tree.layer_of and link != library:
                edges.setdefault((library, link), "declared link")
    for path in sorted(tree.owner):
        library = tree.owner[path]
        for line, text in tree.includes(path):
            target = tree.resolve(path, text)
            if target is None:
                continue
            theirs = tree.owner.get(target)
            where = f"{path}:{line}"
            if theirs is None:
                problems.append(f'{where}: {tree.describe(library)} includes "{text}", which no library compiles')
                continue
            if theirs == library:
                continue
            edges.setdefault((library, theirs), f'{where} includes "{text}"')
            if tree.layer_of[theirs] > tree.layer_of[library]:
                problems.append(f'{where}: {tree.describe(library)} includes "{text}" of '
                                f"{tree.describe(theirs)}, which lies above it")
    for group, cycle in find_cycles(edges):
        steps = " -> ".join(f"{a} ({edges[(a, b)]})" for a, b in zip(cycle, cycle[1:] + cycle[:1]))
        others = "" if len(group) == len(cycle) else f"; all of {', '.join(group)} reach one another"
        problems.append(f"library cycle: {steps} -> {cycle[0]}{others}")
    return problems


def find_cycles(edges):
    """Each strongly connected group of libraries with one shortest cycle through it."""
    graph = collections.defaultdict(list)
    for a, b in sorted(edges):
        graph[a].append(b)
    cycles = []
    for group in strongly_connected(graph):
        if len(group) < 2:
            continue
        # The shortest of the group's cycles reads best; groups are small.
        members = set(group)
        shortest = min((shortest_path_back(graph, start, members) for start in group), key=len)
        cycles.append((group, shortest))
    return cycles


def strongly_connected(graph):
    """Tarjan's algorithm without recursion: the tree has hundreds of libraries."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    groups = []
    counter = 0
    nodes = sorted(set(graph) | {b for targets in graph.values() for b in targets})
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(graph.get(root, ())))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(graph.get(child, ()))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                groups.append(sorted(group))
    return sorted(groups)


def shortest_path_back(graph, start, group):
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        for child in graph.get(node, ()):
            if child == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return path[::-1]
            if child in group and child not in previous:
                previous[child] = node
                queue.append(child)
    raise AssertionError("a strongly connected group without a cycle")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--stamp", help="written when the tree passes, for the build step")
    args = parser.parse_args(argv)
    tree = Tree(args.source_dir, args.manifest)
    problems = check(tree)
    if problems:
        for problem in problems:
            print(f"Layering: {problem}", file=sys.stderr)
        print(f"Layering: {len(problems)} problem(s); a library reaches a higher layer, or one that uses it, "
              "only through a hook (cmake/Layers.cmake)", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as stamp:
            stamp.write(f"{len(tree.owner)} files of {len(tree.layer_of)} libraries checked\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
