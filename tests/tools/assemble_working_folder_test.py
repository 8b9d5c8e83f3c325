#!/usr/bin/python3
"""Assembling a working folder: which source wins, what is refused, what goes, what stays."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSEMBLER = os.path.join(SOURCE, "tools", "common", "assemble_working_folder.py")


class AssembleWorkingFolder(unittest.TestCase):
    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="zorvane-assemble-")
        self.root = self._scratch.name
        self.dest = os.path.join(self.root, "work")

    def tearDown(self):
        self._scratch.cleanup()

    def file(self, relative, data):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(data)
        return path

    def assemble(self, entries, tracks=None, keep_tracks=False):
        manifest = self.file("manifest.txt", "".join(f"{layer}\t{rel}\t{src}\n" for layer, rel, src in entries))
        command = [sys.executable, ASSEMBLER, "--dest", self.dest, "--manifest", manifest]
        if tracks:
            command += ["--tracks", tracks]
        if keep_tracks:
            command += ["--keep-tracks"]
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def read(self, relative):
        with open(os.path.join(self.dest, relative), encoding="utf-8") as stream:
            return stream.read()

    def test_layers_fill_data_and_the_production_replaces_shared_files(self):
        shared_a = self.file("repo/data/a.frag", "shared a")
        shared_b = self.file("repo/data/common/b.xml", "shared b")
        own_b = self.file("prod/data/common/b.xml", "own b")
        logo = self.file("gen/data/common/images/logo.png", "png")
        self.file("tracks/data/sync_tracker/_cameraEyeX.track", "\0\0\0\0")
        result = self.assemble([("shared", "data/a.frag", shared_a), ("shared", "data/common/b.xml", shared_b),
                                ("own", "data/common/b.xml", own_b),
                                ("generated", "data/common/images/logo.png", logo)],
                               tracks=os.path.join(self.root, "tracks"))
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertEqual("shared a", self.read("data/a.frag"))
        self.assertEqual("own b", self.read("data/common/b.xml"))
        self.assertEqual("png", self.read("data/common/images/logo.png"))
        self.assertEqual("\0\0\0\0", self.read("data/sync_tracker/_cameraEyeX.track"))

    def test_two_sources_for_one_path_are_refused(self):
        shared = self.file("repo/data/x.png", "committed")
        own = self.file("prod/data/x.png", "own")
        generated = self.file("gen/data/x.png", "generated")
        cases = [
            ([("shared", "data/x.png", shared), ("generated", "data/x.png", generated)],
             f"data/x.png comes from {shared} (shared) and from {generated} (generated)"),
            ([("own", "data/x.png", own), ("own", "data/x.png", shared)], "data/x.png comes from"),
            ([("shared", "../x.png", shared)], "is not a path below data/"),
            ([("shared", "data/../../x.png", shared)], "is not a path below data/"),
            ([("copied", "data/x.png", shared)], "not '<layer>"),
        ]
        for entries, message in cases:
            with self.subTest(message=message):
                result = self.assemble(entries)
                self.assertNotEqual(0, result.returncode)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dest, "data", "x.png")))

    def test_files_no_source_names_go_and_the_packed_file_stays(self):
        kept = self.file("repo/data/kept.txt", "kept")
        gone = self.file("repo/data/old/gone.txt", "gone")
        self.assertEqual(0, self.assemble([("shared", "data/kept.txt", kept), ("shared", "data/old/gone.txt", gone)]).returncode)
        self.file("work/data.qmk", "packed")
        result = self.assemble([("shared", "data/kept.txt", kept)])
        self.assertIn("1 files, 0 copied, 1 removed", result.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.dest, "data", "old")))
        self.assertEqual("packed", self.read("data.qmk"))

    def test_the_assets_alone_keep_the_track_files_until_the_tracks_join(self):
        shader = self.file("repo/data/a.frag", "a")
        gone = self.file("repo/data/gone.txt", "gone")
        old = self.file("old/data/sync_tracker/_old.track", "\0\0\0\0")
        self.assertEqual(0, self.assemble([("shared", "data/a.frag", shader), ("shared", "data/gone.txt", gone)],
                                          tracks=os.path.join(self.root, "old")).returncode)
        result = self.assemble([("shared", "data/a.frag", shader)], keep_tracks=True)
        self.assertIn("1 files, 0 copied, 1 removed", result.stdout)
        self.assertEqual("\0\0\0\0", self.read("data/sync_tracker/_old.track"))
        self.file("new/data/sync_tracker/_new.track", "\1\0\0\0")
        result = self.assemble([("shared", "data/a.frag", shader)], tracks=os.path.join(self.root, "new"))
        self.assertIn("2 files, 1 copied, 1 removed", result.stdout)
        self.assertEqual(["_new.track"], os.listdir(os.path.join(self.dest, "data", "sync_tracker")))

    def test_only_changed_files_are_copied_again(self):
        one = self.file("repo/data/one.txt", "1")
        two = self.file("repo/data/two.txt", "2")
        entries = [("shared", "data/one.txt", one), ("shared", "data/two.txt", two)]
        self.assertIn("2 copied", self.assemble(entries).stdout)
        self.assertIn("0 copied", self.assemble(entries).stdout)
        self.file("repo/data/two.txt", "22")
        self.assertIn("1 copied", self.assemble(entries).stdout)
        self.assertEqual("22", self.read("data/two.txt"))


if __name__ == "__main__":
    unittest.main()
