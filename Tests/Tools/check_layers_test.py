#!/usr/bin/env python3
"""Tools/check-layers.py on small trees built here, and one scratch configure.

python3 check_layers_test.py <checkout> <cmake>
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKOUT = None
CMAKE = None

# Two layers; low_a and low_b share the bottom one, high sits above them.
LAYERS = [(0, "bottom"), (1, "top")]
LIBRARIES = {"kestu_low_a": 0, "kestu_low_b": 0, "kestu_high": 1}


def write_tree(root, files, owners, links=None):
    """files: path -> text; owners: path -> library; links: library -> [libraries]."""
    links = links or {}
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)
    lines = [f"layer\t{index}\t{name}" for index, name in LAYERS]
    for library, layer in LIBRARIES.items():
        lines.append(f"library\t{library}\t{layer}\t{';'.join(links.get(library, []))}")
    for path, library in owners.items():
        lines.append(f"source\t{library}\t{path}")
    manifest = os.path.join(root, "manifest.txt")
    with open(manifest, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return manifest


def run_checker(root, manifest):
    stamp = os.path.join(root, "passed.stamp")
    result = subprocess.run(
        [sys.executable, os.path.join(CHECKOUT, "Tools", "check-layers.py"),
         "--source-dir", root, "--manifest", manifest, "--stamp", stamp],
        capture_output=True, text=True, check=False)
    return result.returncode, result.stderr, os.path.exists(stamp)


HIGH_HEADER = {"High/High.h": "#pragma once\nstruct High {};\n"}
LOW_A_HEADER = {"LowA/LowA.h": "#pragma once\nstruct LowA {};\n"}
LOW_B_HEADER = {"LowB/LowB.h": "#pragma once\nstruct LowB {};\n"}
OWNERS = {"High/High.h": "kestu_high", "LowA/LowA.h": "kestu_low_a", "LowB/LowB.h": "kestu_low_b"}


def case(name, files, owners, links=None, expected=()):
    """expected: texts every one of which the refusal must hold; empty when the tree passes."""
    return {"name": name, "files": files, "owners": owners, "links": links, "expected": expected}


CASES = [
    case("a downward include and a same-layer include pass",
         {"High/High.cpp": '#include "High/High.h"\n#include "LowA/LowA.h"\n',
          "LowA/LowA.cpp": '#include "LowB/LowB.h"\n', **HIGH_HEADER, **LOW_A_HEADER, **LOW_B_HEADER},
         {**OWNERS, "High/High.cpp": "kestu_high", "LowA/LowA.cpp": "kestu_low_a"},
         links={"kestu_high": ["kestu_low_a"], "kestu_low_a": ["kestu_low_b"]}),
    case("an upward include from a root path is refused at its line",
         {"LowA/LowA.cpp": '#include "LowA/LowA.h"\n\n#include "High/High.h"\n', **HIGH_HEADER, **LOW_A_HEADER},
         {**OWNERS, "LowA/LowA.cpp": "kestu_low_a"},
         expected=('LowA/LowA.cpp:3: kestu_low_a (layer bottom) includes "High/High.h" of kestu_high (layer top), '
                   "which lies above it",)),
    case("an upward include from a header that uses only a type is refused",
         {"LowA/Uses.h": '#pragma once\n#include "High/High.h"\ninline High MakeHigh() { return {}; }\n', **HIGH_HEADER},
         {"High/High.h": "kestu_high", "LowA/Uses.h": "kestu_low_a"},
         expected=('LowA/Uses.h:2: kestu_low_a (layer bottom) includes "High/High.h"',)),
    case("an upward relative include is refused",
         {"LowA/Deep/LowA.cpp": 'int x;\n#include "../../High/High.h"\n', **HIGH_HEADER},
         {"High/High.h": "kestu_high", "LowA/Deep/LowA.cpp": "kestu_low_a"},
         expected=('LowA/Deep/LowA.cpp:2: kestu_low_a (layer bottom) includes "../../High/High.h" of kestu_high',)),
    case("spaces around the hash still make an include",
         {"LowA/LowA.cpp": '  #  include "High/High.h"\n', **HIGH_HEADER},
         {"High/High.h": "kestu_high", "LowA/LowA.cpp": "kestu_low_a"},
         expected=("LowA/LowA.cpp:1:",)),
    case("a name found beside the includer is the includer's own, as the compiler takes it",
         {"LowA/High/High.h": "#pragma once\n", "LowA/LowA.cpp": '#include "High/High.h"\n', **HIGH_HEADER},
         {"High/High.h": "kestu_high", "LowA/High/High.h": "kestu_low_a", "LowA/LowA.cpp": "kestu_low_a"}),
    case("comments, system headers and headers outside the tree are not includes of the tree",
         {"LowA/LowA.cpp": '// #include "High/High.h"\n#include <High/High.h>\n#include "gtest/gtest.h"\n'
                           '#include "Generated/Made.h"\n', **HIGH_HEADER},
         {"High/High.h": "kestu_high", "LowA/LowA.cpp": "kestu_low_a"}),
    case("a header of the tree that no library compiles is refused",
         {"LowA/LowA.cpp": '#include "Suite/Helper.h"\n', "Suite/Helper.h": "#pragma once\n"},
         {"LowA/LowA.cpp": "kestu_low_a"},
         expected=('LowA/LowA.cpp:1: kestu_low_a (layer bottom) includes "Suite/Helper.h", which no library compiles',)),
    case("two libraries of one layer including each other are a cycle",
         {"LowA/LowA.h": '#pragma once\n#include "LowB/LowB.h"\n', "LowB/LowB.h": '#pragma once\n\n#include "LowA/LowA.h"\n'},
         {"LowA/LowA.h": "kestu_low_a", "LowB/LowB.h": "kestu_low_b"},
         expected=('library cycle: kestu_low_a (LowA/LowA.h:2 includes "LowB/LowB.h") -> '
                   'kestu_low_b (LowB/LowB.h:3 includes "LowA/LowA.h") -> kestu_low_a',)),
    case("a declared link against an include the other way is a cycle",
         {"LowB/LowB.cpp": '#include "LowA/LowA.h"\n', **LOW_A_HEADER},
         {"LowA/LowA.h": "kestu_low_a", "LowB/LowB.cpp": "kestu_low_b"},
         links={"kestu_low_a": ["kestu_low_b"]},
         expected=('library cycle: kestu_low_a (declared link) -> kestu_low_b (LowB/LowB.cpp:1 includes "LowA/LowA.h") '
                   "-> kestu_low_a",)),
    case("declared links alone make a cycle across layers",
         {**LOW_A_HEADER, **HIGH_HEADER},
         {"LowA/LowA.h": "kestu_low_a", "High/High.h": "kestu_high"},
         links={"kestu_low_a": ["kestu_high"], "kestu_high": ["kestu_low_a"]},
         expected=("library cycle: kestu_high (declared link) -> kestu_low_a (declared link) -> kestu_high",)),
    case("a cycle through three libraries names every step",
         {"LowA/LowA.cpp": '#include "LowB/LowB.h"\n', "High/High.cpp": '#include "LowA/LowA.h"\n',
          **LOW_A_HEADER, **LOW_B_HEADER},
         {"LowA/LowA.h": "kestu_low_a", "LowB/LowB.h": "kestu_low_b", "LowA/LowA.cpp": "kestu_low_a",
          "High/High.cpp": "kestu_high"},
         links={"kestu_low_b": ["kestu_high"]},
         expected=("kestu_high (High/High.cpp:1", "kestu_low_a (LowA/LowA.cpp:1", "kestu_low_b (declared link)")),
    case("a group larger than its shortest cycle is named whole",
         {"LowA/LowA.cpp": '#include "LowB/LowB.h"\n', "LowB/LowB.cpp": '#include "LowA/LowA.h"\n',
          "High/High.cpp": '#include "LowA/LowA.h"\n', **LOW_A_HEADER, **LOW_B_HEADER},
         {"LowA/LowA.h": "kestu_low_a", "LowB/LowB.h": "kestu_low_b", "LowA/LowA.cpp": "kestu_low_a",
          "LowB/LowB.cpp": "kestu_low_b", "High/High.cpp": "kestu_high"},
         links={"kestu_low_b": ["kestu_high"]},
         expected=("all of kestu_high, kestu_low_a, kestu_low_b reach one another",)),
]


class CheckerTest(unittest.TestCase):
    def test_cases(self):
        for entry in CASES:
            with self.subTest(entry["name"]), tempfile.TemporaryDirectory() as root:
                manifest = write_tree(root, entry["files"], entry["owners"], entry["links"])
                status, errors, stamped = run_checker(root, manifest)
                if not entry["expected"]:
                    self.assertEqual(status, 0, errors)
                    self.assertTrue(stamped, "a passing tree writes the stamp")
                    continue
                self.assertNotEqual(status, 0, "the tree was passed")
                self.assertFalse(stamped, "a refused tree writes no stamp")
                for text in entry["expected"]:
                    self.assertIn(text, errors)

    def test_every_problem_is_reported_not_only_the_first(self):
        with tempfile.TemporaryDirectory() as root:
            files = {"LowA/One.cpp": '#include "High/High.h"\n', "LowB/Two.cpp": '#include "High/High.h"\n', **HIGH_HEADER}
            owners = {"High/High.h": "kestu_high", "LowA/One.cpp": "kestu_low_a", "LowB/Two.cpp": "kestu_low_b"}
            status, errors, _ = run_checker(root, write_tree(root, files, owners))
            self.assertNotEqual(status, 0)
            self.assertIn("LowA/One.cpp:1:", errors)
            self.assertIn("LowB/Two.cpp:1:", errors)


# A scratch project that records its libraries the way kestu_library does,
# with the checkout's layer table: the configure itself stops on an upward
# include and on a cycle, and passes a clean tree.
SCRATCH_LISTS = """cmake_minimum_required(VERSION 3.25)
project(IncludeCheckScratch NONE)
include({checkout}/cmake/KestuLayerCheck.cmake)
include({checkout}/cmake/Layers.cmake)
kestu_record_library_sources(kestu_core ${{CMAKE_CURRENT_SOURCE_DIR}}/Runtime/Core/Utilities/CRC32.cpp)
kestu_record_library_links(kestu_core {core_links})
kestu_record_library_sources(kestu_scripting ${{CMAKE_CURRENT_SOURCE_DIR}}/Runtime/Scripting/ScriptMethodCall.h)
kestu_record_library_links(kestu_scripting kestu_core)
kestu_check_includes()
"""


class ConfigureTest(unittest.TestCase):
    def configure(self, crc_source, core_links=""):
        with tempfile.TemporaryDirectory() as root:
            files = {"Runtime/Core/Utilities/CRC32.cpp": crc_source,
                     "Runtime/Scripting/ScriptMethodCall.h": "#pragma once\nenum { kScriptArgumentInt64 = 9 };\n",
                     "CMakeLists.txt": SCRATCH_LISTS.format(checkout=CHECKOUT, core_links=core_links)}
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                    out.write(text)
            result = subprocess.run([CMAKE, "-S", root, "-B", os.path.join(root, "build")],
                                    capture_output=True, text=True, check=False)
            return result.returncode, result.stdout + result.stderr

    def test_configure(self):
        probe = '#include <cstdint>\n#include "Runtime/Scripting/ScriptMethodCall.h"\nint probe = kScriptArgumentInt64;\n'
        rows = [
            ("a core file including the scripting bridge stops the configure", probe, "",
             'Runtime/Core/Utilities/CRC32.cpp:2: kestu_core (layer core) includes "Runtime/Scripting/ScriptMethodCall.h" '
             "of kestu_scripting (layer scripting), which lies above it"),
            ("a cycle of declared links stops the configure", "int crc;\n", "kestu_scripting",
             "library cycle: kestu_core (declared link) -> kestu_scripting (declared link) -> kestu_core"),
            ("a clean tree configures", "int crc;\n", "", None),
        ]
        for name, source, links, expected in rows:
            with self.subTest(name):
                status, output = self.configure(source, links)
                if expected is None:
                    self.assertEqual(status, 0, output)
                else:
                    self.assertNotEqual(status, 0, output)
                    self.assertIn(expected, output)


if __name__ == "__main__":
    CHECKOUT, CMAKE = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"])
