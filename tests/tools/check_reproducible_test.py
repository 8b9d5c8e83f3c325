#!/usr/bin/python3
"""The reproducibility check tells a deterministic generator from one that is not."""
import os
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools", "common"))
import check_reproducible  # noqa: E402

# Each fake generator writes below --out like a real one.
HEADER = "import os, sys\nroot = sys.argv[sys.argv.index('--out') + 1]\n"
WRITE = ("def write(name, data):\n"
         "    path = os.path.join(root, name)\n"
         "    os.makedirs(os.path.dirname(path), exist_ok=True)\n"
         "    open(path, 'wb').write(data)\n")
GENERATORS = {
    "steady": "write('data/a/one.bin', b'same' * 100)\nwrite('data/b/two.bin', bytes(sys.argv[-1], 'ascii'))\n",
    "noisy": "write('data/a/one.bin', b'same' * 100)\nwrite('data/b/two.bin', os.urandom(64))\n",
    "growing": "write('data/a/one.bin', b'same')\n"
               "import time\nwrite('data/extra/' + str(time.time_ns()) + '.bin', b'x')\n",
    "failing": "sys.exit(3)\n",
    "silent": "pass\n",
}


class CheckReproducible(unittest.TestCase):
    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="zorvane-repro-test-")
        self.scripts = {}
        for name, body in GENERATORS.items():
            path = os.path.join(self._scratch.name, f"make_{name}.py")
            with open(path, "w", encoding="utf-8") as stream:
                stream.write(HEADER + WRITE + body)
            self.scripts[name] = path

    def tearDown(self):
        self._scratch.cleanup()

    def test_a_deterministic_generator_passes_with_its_declared_outputs(self):
        problems = check_reproducible.compare(self.scripts["steady"], ["arg"], ["data/b/two.bin", "data/a/one.bin"])
        self.assertEqual([], problems)

    def test_faults_are_named(self):
        cases = [
            ("noisy", None, "data/b/two.bin differs between the runs from byte "),
            ("growing", None, "the runs wrote different files"),
            ("steady", ["data/a/one.bin"], "expected the outputs ['data/a/one.bin'], the generator wrote "
                                           "['data/a/one.bin', 'data/b/two.bin']"),
            ("silent", None, "the generator wrote nothing"),
        ]
        for name, expected, message in cases:
            with self.subTest(generator=name):
                problems = check_reproducible.compare(self.scripts[name], ["arg"], expected)
                self.assertTrue(any(message in p for p in problems), problems)

    def test_the_builds_own_run_stands_for_the_first(self):
        cases = [
            ("steady", ["data/a/one.bin", "data/b/two.bin"], None),
            ("noisy", ["data/a/one.bin", "data/b/two.bin"], "data/b/two.bin differs between the runs from byte "),
            ("growing", ["data/a/one.bin"], "the runs wrote different files"),
        ]
        for name, expected, message in cases:
            with self.subTest(generator=name):
                built = os.path.join(self._scratch.name, "built-" + name)
                check_reproducible.run_generator(self.scripts[name], ["arg"], built)
                problems = check_reproducible.compare(self.scripts[name], ["arg"], expected, built)
                if message is None:
                    self.assertEqual([], problems)
                else:
                    self.assertTrue(any(message in p for p in problems), problems)

    def test_a_build_that_lacks_an_output_is_named(self):
        built = os.path.join(self._scratch.name, "built")
        check_reproducible.run_generator(self.scripts["steady"], ["arg"], built)
        os.remove(os.path.join(built, "data/b/two.bin"))
        problems = check_reproducible.compare(self.scripts["steady"], ["arg"], ["data/a/one.bin", "data/b/two.bin"],
                                              built)
        self.assertTrue(any("expected the outputs" in p for p in problems), problems)

    def test_a_failing_generator_stops_the_check(self):
        with self.assertRaises(SystemExit) as caught:
            check_reproducible.compare(self.scripts["failing"], [], None)
        self.assertIn("failed with exit code 3", str(caught.exception.code))


if __name__ == "__main__":
    unittest.main()
