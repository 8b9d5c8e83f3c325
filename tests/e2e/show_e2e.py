"""A production's own program playing it in its working folder: the setup dialog answered with
Return, the loading screen, then the show itself for some seconds, ended with Escape.

  show_e2e.py PROGRAM WORKING_FOLDER TITLE

Exits 77 (skipped) while the working folder lacks what the shipped program reads: the packed
data file and the track files are made by the build's packing and timeline steps.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SKIPPED = 77
# Seconds of show to watch once it has come out of the dark.
PLAY_SECONDS = 4.0
BRIGHT = 0.04


def expect(condition, message, output):
    if not condition:
        raise AssertionError(message + "\n--- zorvane wrote:\n" + output)


def wait_for(display, window, test, what, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        level = harness.centre_brightness(display, window)
        if level is not None and test(level):
            return level
        time.sleep(0.1)
    raise AssertionError("the window's centre never became %s" % what)


def has_loading_picture(title):
    """Whether the production's row in the production table names a loading picture: without one
    the window stays black until the show."""
    with open(os.path.join(harness.SOURCE, "src/quellsystem/quellsystem.cpp")) as f:
        row = re.search(r'\{\d+, "' + re.escape(title) + r'", ([^,]+),', f.read())
    if row is None:
        raise AssertionError("the production table has no row for %r" % title)
    return row.group(1) != '""'


def watch_show(display, window, loading_picture):
    """A loading picture comes first and fades to black over the loading hold; the show opens in
    the dark and fades up to the stage in its first bars."""
    if loading_picture:
        wait_for(display, window, lambda level: level > BRIGHT, "bright (the loading picture)", harness.WAIT_LIMIT)
        wait_for(display, window, lambda level: level <= BRIGHT, "dark (the end of loading)", harness.WAIT_LIMIT)
    wait_for(display, window, lambda level: level > BRIGHT, "bright (the show)", harness.WAIT_LIMIT)
    time.sleep(PLAY_SECONDS)


def main():
    binary, folder, title = sys.argv[1], sys.argv[2], sys.argv[3]
    missing = [name for name in ("data.qmk", "data/sync_tracker/_ActiveScene1st.track")
               if not os.path.exists(os.path.join(folder, name))]
    if missing:
        print("skipped: %s has no %s yet" % (folder, " or ".join(missing)))
        sys.exit(SKIPPED)
    display = harness.Display()
    proc = subprocess.Popen([binary], cwd=folder, env=display.env(), stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    try:
        harness.answer_setup_dialog(display, title)
        window = harness.find_window(display, title)
        watch_show(display, window, has_loading_picture(title))
        expect(proc.poll() is None, "the show ended by itself", "")
        harness.press(display, window, "Escape")
        out, _ = proc.communicate(timeout=harness.WAIT_LIMIT)
    except BaseException:
        proc.kill()
        out, _ = proc.communicate()
        print(out)
        raise
    finally:
        display.close()
    expect(proc.returncode == 0, "exit code %d" % proc.returncode, out)
    expect("Error" not in out, "an error line", out)


if __name__ == "__main__":
    main()
