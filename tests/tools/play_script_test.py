#!/usr/bin/python3
"""The production table and ./play.sh's answers to slugs it cannot play (both stop before any
install or build)."""
import os
import re
import subprocess
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TABLE = os.path.join(SOURCE, "productions", "productions.txt")


def rows():
    with open(TABLE, encoding="utf-8") as stream:
        lines = [line for line in stream if line.strip() and not line.startswith("#")]
    return [[field.strip() for field in line.split("|")] for line in lines]


def field(slug, number):
    run = subprocess.run(["bash", "-c", 'source scripts/common.sh; production_field "$1" "$2"', "-", slug, str(number)],
                         cwd=SOURCE, capture_output=True, text=True, check=True)
    return run.stdout.rstrip("\n")


def play(slug):
    env = dict(os.environ, PATH="/usr/bin:/bin")
    return subprocess.run([os.path.join(SOURCE, "play.sh"), slug], cwd=SOURCE, env=env, capture_output=True,
                          text=True, timeout=60)


class ProductionTable(unittest.TestCase):
    def test_rows_are_whole_and_agree_with_their_slugs(self):
        table = rows()
        self.assertGreaterEqual(len(table), 8)
        for row in table:
            with self.subTest(row=row[0]):
                self.assertEqual(len(row), 7)
                slug, number, scenes, buildable, beats, title, chosen = row
                self.assertRegex(slug, r"^p%s-[a-z0-9-]+$" % number)
                self.assertGreater(int(scenes), 0)
                self.assertIn(buildable, ("yes", "no"))
                self.assertTrue(title)
                if buildable == "yes":
                    chosen_beats = [float(beat) for beat in chosen.split()]
                    self.assertGreaterEqual(len(chosen_beats), 2)
                    self.assertTrue(all(0 <= beat < int(beats) for beat in chosen_beats), chosen_beats)
                    self.assertTrue(os.path.isfile(os.path.join(SOURCE, "productions", slug, "timeline.txt")))

    def test_the_scripts_read_every_field_of_every_row(self):
        for row in rows():
            for number, expected in enumerate(row, start=1):
                with self.subTest(slug=row[0], field=number):
                    self.assertEqual(field(row[0], number), expected)

    def test_a_slug_without_a_row_reads_nothing(self):
        for slug in ("p1-nothing", "p9-go", "go-live", ""):
            with self.subTest(slug=slug):
                self.assertEqual(field(slug, 2), "")


class PlayScript(unittest.TestCase):
    def test_an_unknown_slug_is_refused_with_the_list_of_productions(self):
        run = play("p2-no-such-show")
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertIn('no production is called "p2-no-such-show"', run.stderr)
        for row in rows():
            self.assertIn(row[0], run.stderr)

    def test_a_production_that_is_not_buildable_is_refused_by_its_title(self):
        waiting = [row for row in rows() if row[3] == "no"]
        if not waiting:
            self.skipTest("every production is buildable")
        slug, title = waiting[0][0], waiting[0][5]
        run = play(slug)
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertIn('"%s" (%s) cannot be played yet' % (title, slug), run.stderr)
        self.assertFalse(re.search(r"apt-get|Building|cmake", run.stdout + run.stderr))


if __name__ == "__main__":
    unittest.main()
