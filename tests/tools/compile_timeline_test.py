#!/usr/bin/python3
"""The timeline compiler: beats to rows, the refusals, and the track files it writes."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMPILER = os.path.join(SOURCE, "tools", "timeline", "compile_timeline.py")
sys.path.insert(0, os.path.dirname(COMPILER))
import compile_timeline  # noqa: E402

TRACKS = ["ActiveScene1st", "ActiveScene2nd", "cameraEyeX", "cameraFoV", "lightH"]


def decode(data):
    (count,) = struct.unpack_from("<i", data, 0)
    keys = [struct.unpack_from("<ifb", data, 4 + 9 * k) for k in range(count)]
    assert len(data) == 4 + 9 * count, "file length does not match its key count"
    return keys


class Folder(unittest.TestCase):
    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="zorvane-timeline-")
        self.root = self._scratch.name
        self.out = os.path.join(self.root, "out")
        self.names = self.write("names.txt", "\n".join(TRACKS) + "\n")

    def tearDown(self):
        self._scratch.cleanup()

    def write(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(text)
        return path

    def run_cli(self, timeline_text, scenes=2):
        timeline = self.write("timeline.txt", timeline_text)
        return subprocess.run([sys.executable, COMPILER, "--out", self.out, "--timeline", timeline,
                               "--track-names", self.names, "--scenes", str(scenes)],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def track(self, name):
        with open(os.path.join(self.out, "data", "sync_tracker", f"_{name}.track"), "rb") as stream:
            return decode(stream.read())


class RowArithmetic(Folder):
    def test_beats_become_rows_eight_to_a_beat(self):
        cases = [  # (section start, beat as written, row)
            (None, "0", 0), (None, "1", 8), (None, "0.125", 1), (None, "12.5", 100), (None, "3/8", 3),
            ("64", "2.25", 530), ("64", "-0.5", 508), ("1/2", "0", 4), ("347.875", "0.125", 2784),
        ]
        for start, beat, row in cases:
            with self.subTest(start=start, beat=beat):
                header = f"section s at {start}\n" if start else ""
                keys = compile_timeline.parse_timeline("t", header + f"{beat} cameraEyeX 1 step\n", TRACKS, 2)
                self.assertEqual([(row, 1.0, 0)], keys["cameraEyeX"])

    def test_keys_are_sorted_by_row_whatever_their_order_in_the_text(self):
        text = ("section late at 16\n0 cameraEyeX 3 linear\n"
                "section early at 0\n4 cameraEyeX 2 smooth\n0 cameraEyeX 1 ramp  # first\n")
        keys = compile_timeline.parse_timeline("t", text, TRACKS, 2)
        self.assertEqual([(0, 1.0, 3), (32, 2.0, 2), (128, 3.0, 1)], keys["cameraEyeX"])

    def test_values_are_stored_as_32_bit_floats(self):
        keys = compile_timeline.parse_timeline("t", "0 cameraFoV 0.1 step\n", TRACKS, 2)
        self.assertEqual(struct.unpack("<f", struct.pack("<f", 0.1))[0], keys["cameraFoV"][0][1])


class Refusals(Folder):
    def assert_refused(self, text, *expected, scenes=2):
        with self.assertRaises(compile_timeline.TimelineError) as caught:
            compile_timeline.parse_timeline("t.txt", text, TRACKS, scenes)
        self.assertEqual(len(expected), len(caught.exception.faults), caught.exception.faults)
        for fault, message in zip(caught.exception.faults, expected):
            self.assertIn(message, fault)

    def test_refusals_name_the_line_and_the_fault(self):
        cases = [
            ("0 cameraEyeQ 1 step", "t.txt:1: unknown track 'cameraEyeQ' (did you mean 'cameraEyeX'?)"),
            ("0 nothingLikeIt 1 step", "t.txt:1: unknown track 'nothingLikeIt'"),
            ("0 cameraEyeX 1 step\n0.0 cameraEyeX 2 linear",
             "t.txt:2: 'cameraEyeX' already has a key on row 0 (beat 0), set at t.txt:1"),
            ("8 cameraEyeX 1 step\nsection b at 4\n4 cameraEyeX 2 step",
             "t.txt:3: 'cameraEyeX' already has a key on row 64 (beat 8), set at t.txt:1 (section 'b')"),
            ("0 ActiveScene1st 2 step", "t.txt:1: scene 2 on 'ActiveScene1st' is outside the production's 2 scenes"),
            ("0 ActiveScene2nd -2 step", "scene -2 on 'ActiveScene2nd' is outside"),
            ("0 ActiveScene1st 0.5 step", "scene 0.5 on 'ActiveScene1st' is outside"),
            ("0 ActiveScene1st 1 linear", "'ActiveScene1st' selects whole scenes, so its keys are step, not linear"),
            ("0.1 cameraEyeX 1 step", "beat 1/10 is 4/5 rows, not a whole row"),
            ("-1 cameraEyeX 1 step", "beat -1 lies outside rows 0 to 2147483647"),
            ("0 cameraEyeX 1 bouncy", "interpolation 'bouncy' is none of step, linear, smooth, ramp"),
            ("0 cameraEyeX nan step", "value nan does not fit a track key"),
            ("0 cameraEyeX 1e39 step", "value 1e39 does not fit a track key"),
            ("soon cameraEyeX 1 step", "'soon' is not a beat"),
            ("0 cameraEyeX 1", "a key reads '<beat> <track> <value> <interpolation>'"),
            ("section a\nsection a at 4", "t.txt:2: section 'a' was already started at t.txt:1"),
            ("section a from 4", "a section line reads"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                self.assert_refused(text + "\n", message)

    def test_scene_indices_follow_the_production_scene_count(self):
        compile_timeline.parse_timeline("t", "0 ActiveScene1st 8 step\n1 ActiveScene1st -1 step\n", TRACKS, 9)
        self.assert_refused("0 ActiveScene1st 1 step\n", "outside the production's 1 scenes (0 to 0", scenes=1)

    def test_every_fault_is_reported_at_once(self):
        self.assert_refused("0 nope 1 step\n0 cameraEyeX 1 step\n0 cameraEyeX 1 step\n0 ActiveScene1st 5 step\n",
                            "t.txt:1: unknown track", "t.txt:3: 'cameraEyeX' already has", "t.txt:4: scene 5")

    def test_a_refused_timeline_writes_nothing_and_exits_with_1(self):
        result = self.run_cli("0 cameraEyeX 1 step\n0 cameraEyeY 1 step\n")
        self.assertEqual(1, result.returncode)
        self.assertIn("timeline.txt:2: unknown track 'cameraEyeY' (did you mean 'cameraEyeX'?)", result.stderr)
        self.assertIn("1 fault(s); no track files written", result.stderr)
        self.assertFalse(os.path.exists(self.out))

    def test_track_name_lists_that_cannot_name_files_are_refused(self):
        for names, message in [("a\nb\na\n", "names.txt:3: track 'a' is listed twice"),
                               ("../up\n", "names.txt:1: track name '../up' cannot be a file name"),
                               ("x" * 240 + "\n", "makes a path longer than 259 characters")]:
            with self.subTest(names=names[:20]):
                path = self.write("names.txt", names)
                with self.assertRaises(compile_timeline.TimelineError) as caught:
                    compile_timeline.read_track_names(path)
                self.assertIn(message, caught.exception.faults[0])


class Output(Folder):
    def test_every_registered_track_gets_its_file_and_empty_ones_hold_no_keys(self):
        result = self.run_cli("# the show\nsection intro\n0 ActiveScene1st 1 step\n2 cameraEyeX -4.5 smooth\n"
                              "section drop at 32\n0 cameraEyeX 10 ramp\n")
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertIn("3 keys on 2 of 5 tracks", result.stdout)
        files = sorted(os.listdir(os.path.join(self.out, "data", "sync_tracker")))
        self.assertEqual(sorted(f"_{t}.track" for t in TRACKS), files)
        self.assertEqual([(0, 1.0, 0)], self.track("ActiveScene1st"))
        self.assertEqual([(16, -4.5, 2), (256, 10.0, 3)], self.track("cameraEyeX"))
        for empty in ("ActiveScene2nd", "cameraFoV", "lightH"):
            self.assertEqual([], self.track(empty))
        with open(os.path.join(self.out, "data", "sync_tracker", "_lightH.track"), "rb") as stream:
            self.assertEqual(b"\0\0\0\0", stream.read())

    def test_the_file_layout_is_count_then_row_value_type(self):
        self.assertEqual(bytes.fromhex("01000000" "10000000" "00002040" "01"),
                         compile_timeline.encode_track([(16, 2.5, 1)]))

    def test_files_of_tracks_no_longer_registered_go_and_other_files_stay(self):
        folder = os.path.join(self.out, "data", "sync_tracker")
        os.makedirs(folder)
        for stale in ("_oldTrack.track", "notes.txt"):
            with open(os.path.join(folder, stale), "wb") as stream:
                stream.write(b"x")
        self.assertEqual(0, self.run_cli("").returncode)
        self.assertFalse(os.path.exists(os.path.join(folder, "_oldTrack.track")))
        self.assertTrue(os.path.exists(os.path.join(folder, "notes.txt")))

    def test_an_unchanged_track_file_is_not_rewritten(self):
        self.assertEqual(0, self.run_cli("0 cameraFoV 60 step\n").returncode)
        path = os.path.join(self.out, "data", "sync_tracker", "_cameraFoV.track")
        other = os.path.join(self.out, "data", "sync_tracker", "_lightH.track")
        os.utime(path, (1000, 1000))
        os.utime(other, (1000, 1000))
        self.assertEqual(0, self.run_cli("0 cameraFoV 60 step\n1 lightH 0.5 linear\n").returncode)
        self.assertEqual(1000, os.stat(path).st_mtime)
        self.assertNotEqual(1000, os.stat(other).st_mtime)


if __name__ == "__main__":
    unittest.main()
