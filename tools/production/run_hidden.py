#!/usr/bin/python3
"""Runs a command on a private virtual screen, so that a program that opens a window can run in
the build with no display and without showing anything on the desktop.

  run_hidden.py [--cwd DIR] -- COMMAND [ARGS...]

Starts Xvfb on a free display number (Xvfb picks it and reports it, so parallel runs never race
for one), runs the command with DISPLAY set to it, stops Xvfb and exits with the command's code.
"""
import argparse
import os
import subprocess
import sys

SCREEN = "1280x720x24"


def start_xvfb():
    read_fd, write_fd = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        os.close(read_fd)
        os.close(write_fd)
        raise SystemExit("run_hidden: Xvfb is not installed (scripts/install-deps.sh installs it)")
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.wait()
        raise SystemExit("run_hidden: Xvfb did not start")
    return server, ":" + number


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cwd", help="the folder to run the command in")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="-- and the command")
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command given")
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    try:
        return subprocess.run(command, cwd=options.cwd, env=env).returncode
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
