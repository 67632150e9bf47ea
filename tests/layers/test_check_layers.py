#!/usr/bin/env python3
"""Tests of tools/check_layers.py over small trees.

fixture/ holds one upward include (data -> engine) and one circle between two
folders of one level (data <-> graphics); the other cases are built in a
temporary folder from the table below.
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check_layers.py")
FINDING = re.compile(r"^(.+?):(\d+): (layer|way up|include cycle|table): (.*)$")

TABLE = """\
[folders]
base:
data:     graphics base
graphics: data base
engine:   data graphics base
[ways up]
engine/Settings.hpp: base data
[not layered]
doc
"""


def run_check(root):
    done = subprocess.run([sys.executable, SCRIPT, "--root", root],
                          capture_output=True, text=True, check=False)
    findings = []
    for line in done.stdout.splitlines():
        match = FINDING.match(line)
        if match:
            findings.append((match.group(1), int(match.group(2)), match.group(3), match.group(4)))
    return done.returncode, findings, done.stdout


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class FixtureTree(unittest.TestCase):
    def test_names_the_upward_include_and_the_circle(self):
        status, findings, output = run_check(os.path.join(HERE, "fixture"))
        self.assertEqual(status, 1, output)
        self.assertEqual(sorted((f, n, r) for f, n, r, _ in findings), [
            ("data/Track.hpp", 4, "layer"),
            ("data/Track.hpp", 5, "include cycle"),
            ("graphics/Painter.hpp", 3, "include cycle"),
        ], output)
        texts = {(f, r): t for f, _, r, t in findings}
        self.assertIn("data may not include engine", texts[("data/Track.hpp", "layer")])
        self.assertIn("engine/Document.hpp", texts[("data/Track.hpp", "layer")])
        self.assertIn("data/Track.hpp -> graphics/Painter.hpp -> data/Track.hpp",
                      texts[("graphics/Painter.hpp", "include cycle")])


class SmallTrees(unittest.TestCase):
    CASES = [
        ("includes down, within a level and through a way up pass", {
            "base/Text.hpp": '#include "engine/Settings.hpp"\n',
            "data/Route.hpp": '#include "graphics/Color.hpp"\n#include "base/Text.hpp"\n',
            "graphics/Color.hpp": "#pragma once\n",
            "engine/Settings.hpp": "#include <string>\n",
        }, 0, []),
        ("a way up is not open to every folder below", {
            "graphics/Color.hpp": '\n#include "engine/Settings.hpp"\n',
            "engine/Settings.hpp": "\n",
        }, 1, [("graphics/Color.hpp", 2, "layer")]),
        ("a way up includes what a folder it serves may not", {
            "engine/Settings.hpp": '#include "base/Text.hpp"\n#include "data/Route.hpp"\n',
            "base/Text.hpp": "\n",
            "data/Route.hpp": "\n",
        }, 1, [("engine/Settings.hpp", 2, "way up")]),
        ("relative and angled includes are resolved", {
            "data/tracks/Track.hpp": '#include "../../engine/Document.hpp"\n#include "Point.hpp"\n',
            "data/tracks/Point.hpp": "#include <engine/Document.hpp>\n",
            "engine/Document.hpp": "\n",
        }, 1, [("data/tracks/Point.hpp", 1, "layer"), ("data/tracks/Track.hpp", 1, "layer")]),
        ("a missing header of a higher folder is still upward", {
            "base/Text.hpp": '#include "engine/NotYet.hpp"\n',
        }, 1, [("base/Text.hpp", 1, "layer")]),
        ("includes in comments are not read", {
            "base/Text.hpp": '/* before\n#include "engine/Document.hpp"\n*/\n',
            "engine/Document.hpp": "\n",
        }, 0, []),
        ("a file including itself is a circle", {
            "base/Text.hpp": '#include "Text.hpp"\n',
        }, 1, [("base/Text.hpp", 1, "include cycle")]),
        ("a folder of the build without a row", {
            "maps/CMakeLists.txt": "kt_subsystem(maps)\n",
            "maps/Map.hpp": '#include "app/Window.hpp"\n',
        }, 1, [("maps/CMakeLists.txt", 1, "table")]),
        ("a row naming a folder without a row", {
            "doc/layers.txt": TABLE.replace("base:\n", "base: platform\n"),
        }, 1, [("doc/layers.txt", 2, "table")]),
    ]

    def test_cases(self):
        for legend, files, status, expected in self.CASES:
            with self.subTest(legend), tempfile.TemporaryDirectory() as root:
                write_tree(root, {"doc/layers.txt": TABLE, **files})
                got_status, findings, output = run_check(root)
                self.assertEqual(got_status, status, output)
                self.assertEqual(sorted((f, n, r) for f, n, r, _ in findings), expected, output)


if __name__ == "__main__":
    unittest.main()
