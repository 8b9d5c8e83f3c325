"""The setup dialog of the real zorvane: what it shows, and what its keys do."""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TITLE = "Go Live"
BYE_ONLY = re.compile(r"^\[\d\d:\d\d:\d\d:\d\d\d\] Bye!\n$")
# The dialog is 135 x 65 dialog units; its items, in those units, as the dialog lays them out.
DIALOG_UNITS = (135, 65)
ITEMS = {
    "Choose resolution": (5, 5, 65, 10),
    "resolution list": (75, 5, 55, 10),
    "Anti-aliasing": (5, 20, 65, 10),
    "anti-aliasing list": (75, 20, 55, 10),
    "Run": (5, 35, 30, 10),
    "Get avi": (40, 35, 30, 10),
    "Fullscreen": (75, 35, 55, 10),
    "Quit": (5, 45, 30, 10),
    "Get mp3": (40, 45, 30, 10),
    "Vsync enable": (75, 45, 55, 10),
}
SONG = bytes((i * 7 + 3) % 256 for i in range(5000))


def expect(condition, message, output=""):
    if not condition:
        raise AssertionError(message + "\n--- zorvane wrote:\n" + output)


def probe(image, box, measure):
    """A measure of the pixels in box (x, y, width, height), from 0 (black) to 1 (white)."""
    x, y, width, height = box
    result = subprocess.run(["convert", image, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                             "-colorspace", "Gray", "-format", "%[fx:" + measure + "]", "info:"],
                            check=True, capture_output=True, text=True)
    return float(result.stdout)


def item_boxes(width, height):
    across, down = width / DIALOG_UNITS[0], height / DIALOG_UNITS[1]
    return {name: (round(x * across), round(y * down), round(cx * across), round(cy * down))
            for name, (x, y, cx, cy) in ITEMS.items()}


def shoot_dialog(display, geometry, artifacts):
    """The dialog's picture, once every item has been drawn: the window is mapped before the toolkit
    draws into it, which on a busy machine can take a while."""
    os.makedirs(artifacts, exist_ok=True)
    screen = os.path.join(artifacts, "setup_dialog_screen.png")
    shot = os.path.join(artifacts, "setup_dialog.png")
    left, top, width, height = geometry
    deadline = time.monotonic() + harness.WAIT_LIMIT
    while True:
        harness.run_tool(display, "import", "-window", "root", screen)
        subprocess.run(["convert", screen, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage", shot],
                       check=True)
        drawn = all(probe(shot, box, "standard_deviation") > 0.02 for box in item_boxes(width, height).values())
        if drawn or time.monotonic() > deadline:
            return shot
        time.sleep(0.1)


def case_shows_its_controls(display, binary, artifacts):
    run = harness.Run(binary, display.env())
    dialog = harness.find_window(display, TITLE)
    geometry = harness.window_geometry(display, dialog)
    shot = shoot_dialog(display, geometry, artifacts)
    harness.press(display, dialog, "Escape")
    code, out = run.finish()

    width, height = geometry[2:]
    expect(width < 600 and height < 300, "not a small dialog: %r" % (geometry,), out)
    boxes = item_boxes(width, height)
    for name, box in boxes.items():
        expect(probe(shot, box, "standard_deviation") > 0.02, "nothing drawn for %s at %r" % (name, box), out)
    # Greyed text is far lighter than the text of a button that works.
    avi_ink = probe(shot, boxes["Get avi"], "minima")
    mp3_ink = probe(shot, boxes["Get mp3"], "minima")
    expect(mp3_ink < 0.3 and avi_ink > mp3_ink + 0.25, "Get avi not greyed: ink %.2f vs %.2f" % (avi_ink, mp3_ink), out)
    expect(code == 0 and BYE_ONLY.match(out), "exit code %d" % code, out)


def case_escape_quits(display, binary, _artifacts):
    run = harness.Run(binary, display.env())
    harness.press(display, harness.find_window(display, TITLE), "Escape")
    code, out = run.finish()
    expect(code == 0, "exit code %d" % code, out)
    expect(BYE_ONLY.match(out), "log lines", out)


def case_close_box_quits(display, binary, _artifacts):
    run = harness.Run(binary, display.env())
    harness.close_window(display, harness.find_window(display, TITLE))
    code, out = run.finish()
    expect(code == 0, "exit code %d" % code, out)
    expect(BYE_ONLY.match(out), "log lines", out)


def find_dialog(display, run, what):
    """The dialog's window; when it never shows, the run is ended and what it wrote tells why."""
    try:
        return harness.find_window(display, TITLE)
    except AssertionError:
        run.proc.kill()
        out, _ = run.proc.communicate()
        shutil.rmtree(run.folder, ignore_errors=True)
        raise AssertionError("%s: no dialog appeared; zorvane wrote:\n%s" % (what, out))


def case_signal_quits(display, binary, _artifacts):
    # Ctrl+C, SIGTERM or a hang-up while the dialog is up: as "&Quit".
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        run = harness.Run(binary, display.env())
        find_dialog(display, run, number.name)
        run.proc.send_signal(number)
        code, out = run.finish()
        expect(code == 0, "%s: exit code %d" % (number.name, code), out)
        expect(BYE_ONLY.match(out), "%s: log lines" % number.name, out)


def case_return_runs(display, binary, _artifacts):
    run = harness.Run(binary, display.env())
    dialog = harness.find_window(display, TITLE)
    harness.press(display, dialog, "Return")
    harness.wait_gone(display, dialog)
    window = harness.find_window(display, TITLE)
    expect(window != dialog, "the show's window is the dialog", "")
    harness.wait_until_show_runs(display, window)
    harness.press(display, window, "Escape")
    code, out = run.finish()
    expect(code == 0, "exit code %d" % code, out)
    expect("Bye!" not in out and "Error" not in out, "log lines", out)


def case_get_mp3_exports(display, binary, _artifacts):
    run = harness.Run(binary, display.env(), extra_entries=[(b"data/music/song.mp3", SONG)])
    dialog = harness.find_window(display, TITLE)
    harness.press(display, dialog, "alt+m")
    box = harness.find_window(display, "Success")
    with open(os.path.join(run.folder, "song.mp3"), "rb") as exported:
        song = exported.read()
    harness.press(display, box, "Return")
    harness.wait_gone(display, box)
    # The dialog stays open after the export.
    harness.press(display, harness.find_window(display, TITLE), "Escape")
    code, out = run.finish()
    expect(song == SONG, "song.mp3 differs from the packed entry (%d bytes)" % len(song), out)
    expect(code == 0, "exit code %d" % code, out)
    expect(BYE_ONLY.match(out), "log lines", out)


def case_fatal_error_shows_the_dialog_plainly(display, binary, _artifacts):
    # Without a data file "Get mp3" ends the run: the dialog, being the active window, becomes a
    # plain 640 x 480 window in the corner while the error box is up.
    run = harness.Run(binary, display.env(), datafile=False)
    dialog = harness.find_window(display, TITLE)
    harness.press(display, dialog, "alt+m")
    box = harness.find_window(display, "Error in file src/util/data/data.cpp:", prefix=True)
    geometry = harness.window_geometry(display, dialog)
    harness.press(display, box, "Return")
    code, out = run.finish()
    expect(geometry == (0, 0, 640, 480), "dialog geometry %r" % (geometry,), out)
    expect(code == 1, "exit code %d" % code, out)
    expect(re.search(r"\] Error in file src/util/data/data\.cpp:\d+:\n"
                     r"Failed to open data file data\.qmk for reading\.\n", out), "fatal log line", out)
    expect("Bye!" not in out, "log lines", out)


def main():
    binary, case, artifacts = sys.argv[1], sys.argv[2], sys.argv[3]
    display = harness.Display()
    try:
        globals()["case_" + case](display, binary, artifacts)
    except BaseException:
        harness.Run.report_unfinished()
        raise
    finally:
        display.close()


if __name__ == "__main__":
    main()
