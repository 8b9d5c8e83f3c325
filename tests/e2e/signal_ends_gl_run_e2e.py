"""A GL test or benchmark run ends on SIGINT and SIGTERM as soon as its GL window exists.

  signal_ends_gl_run_e2e.py WINDOW_TITLE COMMAND [ARGUMENT ...]

COMMAND must keep running on its own (a repeated test, a benchmark with a long minimum time). It
runs once per signal on a private Xvfb screen; once its hidden window named WINDOW_TITLE is there,
the signal must end it, killed by that signal, within a few seconds.
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# Far beyond the time a process needs to die, far below the time the command runs on its own.
END_LIMIT = 10.0


def wait_for_window(display, title, proc):
    """Waits until a window of that name exists, mapped or not."""
    try:
        harness.find_window(display, title, viewable=False)
    except AssertionError:
        if proc.poll() is not None:
            raise AssertionError("the run ended with %d before its window appeared" % proc.returncode)
        raise


def main():
    title, command = sys.argv[1], sys.argv[2:]
    display = harness.Display()
    try:
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            proc = subprocess.Popen(command, env=display.env(), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            try:
                wait_for_window(display, title, proc)
                proc.send_signal(signal_number)
                try:
                    code = proc.wait(timeout=END_LIMIT)
                except subprocess.TimeoutExpired:
                    raise AssertionError("%s did not end the run within %.0f s"
                                         % (signal_number.name, END_LIMIT))
                if code != -signal_number:
                    raise AssertionError("after %s the run ended with %d, not by the signal"
                                         % (signal_number.name, code))
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
    finally:
        display.close()
    print("SIGINT and SIGTERM each ended the run")


if __name__ == "__main__":
    main()
