"""Drives the real zorvane on a private Xvfb screen: start it, find its windows, send keys."""
import errno
import os
import re
import resource
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import zlib

SCREEN = "1920x1080x24"
# How long any wait for the program polls before it gives up: far beyond what a case needs even on
# a machine loaded with other builds, so that only a program that never gets there fails.
WAIT_LIMIT = 120.0
# The level of the window's centre while the show runs: the fade pass's grey over the black scene.
SHOW_GREY = 0.6
# What the sanitizers write when they find a fault.
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:")
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Settings of the user's desktop that choose how the program shows and sounds: a case runs without
# them unless it sets one itself, so that it checks the same run on every machine.
USER_DRIVER_SETTINGS = ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER")


def clean_env(**extra):
    """The test's environment without the user's driver settings and display, plus extra."""
    env = {key: value for key, value in os.environ.items() if key not in USER_DRIVER_SETTINGS + ("DISPLAY",)}
    env.update(extra)
    return env


def open_x_display(name):
    """A python-xlib connection to the local display name (":N"), made where the X library makes
    it: its abstract socket first, then its socket file. The program and every X tool connect so;
    python-xlib alone takes the file first. An X server in another network namespace that shares
    /tmp (a container's, a second test run's) can own the file of the same number, and a message
    sent there would reach no window of this server."""
    from Xlib import display as xdisplay, error
    from Xlib.support import unix_connect
    python_xlib_way = unix_connect.get_socket

    def abstract_first(dname, protocol, host, dno):
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            sock.connect("\0/tmp/.X11-unix/X%d" % dno)
            return sock
        except OSError as failure:
            sock.close()
            # The X library goes on to the file only when no server has the abstract name.
            if failure.errno not in (errno.ENOENT, errno.ECONNREFUSED):
                raise error.DisplayConnectionError(dname, str(failure))
        return python_xlib_way(dname, protocol, host, dno)

    unix_connect.get_socket = abstract_first
    try:
        return xdisplay.Display(name)
    finally:
        unix_connect.get_socket = python_xlib_way


class Display:
    """A private Xvfb server, so that cases can run side by side."""

    def __init__(self, cookies=None):
        """cookies: an authority file (xauth's); the server then refuses every client without its
        cookie, this harness's probes too, so it is handed over as soon as it has said its number."""
        read_fd, write_fd = os.pipe()
        # Without -noreset the server resets whenever its last client leaves (this harness's own
        # probes do) and drops the connections that arrive meanwhile, the program's among them.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"] +
            (["-auth", cookies] if cookies else []),
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        if not cookies:
            self.wait_until_it_accepts_clients()

    def wait_until_it_accepts_clients(self):
        """A program that cannot reach the display ends at once; only a server that takes a client
        is handed to a case."""
        from Xlib import error
        deadline = time.monotonic() + WAIT_LIMIT
        while True:
            try:
                open_x_display(self.name).close()
                return
            except (error.DisplayError, ConnectionError):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def env(self, **extra):
        # No accessibility bridge: it would look for the desktop session's bus, which differs from
        # machine to machine and has nothing to do with what a case checks.
        return clean_env(DISPLAY=self.name, NO_AT_BRIDGE="1", **extra)

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=WAIT_LIMIT)


def run_tool(display, *args):
    return subprocess.run(list(args), env=display.env(), capture_output=True, text=True, timeout=WAIT_LIMIT)


def find_window(display, title, timeout=WAIT_LIMIT, prefix=False, viewable=True):
    """Id of the first mapped window whose name is title (or starts with it); with viewable=False,
    of the first such window, mapped or not."""
    deadline = time.monotonic() + timeout
    name = re.escape(title) + (r'[^"]*' if prefix else "")
    pattern = re.compile(r'^\s*(0x[0-9a-f]+) "' + name + r'": ', re.M)
    while time.monotonic() < deadline:
        tree = run_tool(display, "xwininfo", "-root", "-tree").stdout
        for match in pattern.finditer(tree):
            window = match.group(1)
            if not viewable or "IsViewable" in run_tool(display, "xwininfo", "-id", window).stdout:
                return window
        time.sleep(0.05)
    server = "running" if display.proc.poll() is None else "ended with code %d" % display.proc.returncode
    raise AssertionError("no window named %r appeared (the display's server %s); the screen held:\n%s"
                         % (title, server, window_names(display)))


def window_names(display):
    """The named windows on the screen, one line each, for a case that gives up waiting."""
    tree = run_tool(display, "xwininfo", "-root", "-tree").stdout
    return "\n".join(re.findall(r'^\s*0x[0-9a-f]+ (".*"): ', tree, re.M)) or "(no named window)"


def wait_gone(display, window, timeout=WAIT_LIMIT):
    """Waits until the window is no longer on the screen (unmapped or destroyed)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        info = run_tool(display, "xwininfo", "-id", window)
        if info.returncode != 0 or "IsViewable" not in info.stdout:
            return
        time.sleep(0.05)
    raise AssertionError("window %s stayed on the screen" % window)


def answer_setup_dialog(display, title, key="Return"):
    """The setup dialog comes first; Return starts the show. The dialog and the show's window share
    the title, so the dialog must be gone before the show's window is looked for."""
    dialog = find_window(display, title)
    press(display, dialog, key)
    wait_gone(display, dialog)


def centre_brightness(display, window):
    """The grey level (0 to 1) of the window's centre pixel; None when it cannot be read."""
    x, y, width, height = window_geometry(display, window)
    result = run_tool(display, "import", "-window", "root", "-crop", "1x1+%d+%d" % (x + width // 2, y + height // 2),
                      "-colorspace", "Gray", "-format", "%[fx:mean]", "info:")
    try:
        return float(result.stdout)
    except ValueError:
        return None


def wait_until_show_runs(display, window, timeout=WAIT_LIMIT):
    """The window is up before the data is read, and keys sent while the loading screen is up end
    the program. Neither the loading picture nor its fade to black ever shows the grey of the
    show's fade pass: once that grey is on the screen, loading is over."""
    deadline = time.monotonic() + timeout
    level = None
    while time.monotonic() < deadline:
        level = centre_brightness(display, window)
        if level is not None and abs(level - SHOW_GREY) < 0.05:
            return
        time.sleep(0.1)
    raise AssertionError("the show's grey never came; the centre's level was %r" % level)


def window_geometry(display, window):
    info = run_tool(display, "xwininfo", "-id", window).stdout
    get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")


def press(display, window, key):
    run_tool(display, "xdotool", "windowfocus", "--sync", window)
    run_tool(display, "xdotool", "key", "--window", window, key)


def close_window(display, window):
    """What a window manager's close button does: a WM_DELETE_WINDOW message."""
    from Xlib import X, protocol
    conn = open_x_display(display.name)
    target = conn.create_resource_object("window", int(window, 16))
    protocols = conn.intern_atom("WM_PROTOCOLS")
    delete = conn.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=target, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    refusals = []
    target.send_event(event, event_mask=X.NoEventMask, onerror=lambda refusal, _request: refusals.append(refusal))
    # A round trip: the server has handled the event before the connection goes.
    conn.sync()
    conn.close()
    if refusals:
        raise AssertionError("the server refused the close message to window %s: %s" % (window, refusals[0]))


def destroy_window(display, window):
    """What a window manager's kill does: the window is destroyed under its program."""
    run_tool(display, "xdotool", "windowclose", window)


def kill_connection(display, window):
    """What xkill does: the X server drops the connection of the window's program."""
    run_tool(display, "xkill", "-id", window)


def write_datafile(path, entries):
    """A packed data file: header, version 2.0, size, one zlib stream of named chunks."""
    chunks = b"".join(b"QMKDFC" + struct.pack("<II", len(n), len(d)) + n + d for n, d in entries)
    with open(path, "wb") as out:
        out.write(b"Quelmark Data File" + bytes([2, 0]) + struct.pack("<I", len(chunks)) + zlib.compress(chunks))


def logo_png():
    """A small 8-bit RGB picture: the texture loader refuses 16-bit PNGs."""
    return subprocess.run(["convert", "-size", "64x36", "gradient:navy-orange", "-depth", "8", "png24:-"],
                          check=True, capture_output=True).stdout


def tone_ogg(folder, seconds):
    """A quiet stereo 44.1 kHz tone of 220.5 Hz, whose period is 200 samples."""
    import wave
    import math
    period = bytearray()
    for i in range(200):
        v = int(3000 * math.sin(2 * math.pi * i / 200))
        period += struct.pack("<hh", v, v)
    wav = os.path.join(folder, "tone.wav")
    with wave.open(wav, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(44100)
        out.writeframes(bytes(period) * (44100 * seconds // 200))
    ogg = os.path.join(folder, "tone.ogg")
    subprocess.run(["oggenc", "-Q", "-q", "0", "--serial", "1", "-o", ogg, wav], check=True)
    os.remove(wav)
    with open(ogg, "rb") as f:
        return f.read()


def registered_tracks():
    """The names the scene manager registers: the common tracks and, per post-processing pass, its
    switch and one track per parameter, as the sources declare them."""
    with open(os.path.join(SOURCE, "src/scenes/common_sync_tracks.cpp")) as f:
        names = re.findall(r'\{"(\w+)", -?[\d.]+f\}', f.read())
    folder = os.path.join(SOURCE, "src/effects/postproc")
    for source in sorted(os.listdir(folder)):
        with open(os.path.join(folder, source)) as f:
            text = f.read()
        parameters = re.findall(r'AddParameter\("(\w+)"', text)
        for name in re.findall(r'(?:PostProc|Kaleidoscope)\("(\w+)"', text):
            names += ["pp" + name] + ["pp" + name + p for p in parameters]
    return names


def track_file(keys):
    """A track file: the key count, then per key its row, value and type (0 is a step)."""
    return struct.pack("<i", len(keys)) + b"".join(struct.pack("<ifb", row, value, 0) for row, value in keys)


# The show's keys: the tests' scene draws black from the first row, and the fade pass turns it into
# a flat grey, which no frame of the loading screen shows.
SHOW_KEYS = {"ActiveScene1st": [(0, 0.0)], "ppFade": [(0, 0.0)], "ppFadeValue": [(0, SHOW_GREY)]}
# Longer than a case can wait for the run to end: a run that ends did so because of what the case did.
LONG_SONG_SECONDS = int(WAIT_LIMIT) + 60


def show_entries(folder, song_seconds=LONG_SONG_SECONDS, song=None):
    """What the shipped production needs to play: its music description with a stream (the tone,
    or the bytes of song) and note data, the post-processing shaders and a track file for every
    registered track.
    Files the program reads as text are packed with their terminating zero, as write mode stores them."""
    entries = [(b"data/music/glimt_2022_acid.xml",
                b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<modulators stream_filename="tone.ogg" notedata_filename="song.mid">\n</modulators>\n\0'),
               (b"data/music/tone.ogg", tone_ogg(folder, song_seconds) if song is None else song)]
    # One note of middle C, a beat long, at 96 ticks per beat.
    track = bytes([0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
    midi = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track
    entries.append((b"data/music/song.mid", midi + b"\0"))
    shaders = os.path.join(SOURCE, "data/effects/postproc")
    for pass_folder in sorted(os.listdir(shaders)):
        for name in sorted(os.listdir(os.path.join(shaders, pass_folder))):
            with open(os.path.join(shaders, pass_folder, name), "rb") as f:
                entries.append((("data/effects/postproc/%s/%s" % (pass_folder, name)).encode(), f.read() + b"\0"))
    names = registered_tracks()
    missing = set(SHOW_KEYS) - set(names)
    if missing:
        raise AssertionError("tracks the show's keys need are not registered: %s" % sorted(missing))
    for name in names:
        entries.append((("data/sync_tracker/_%s.track" % name).encode(), track_file(SHOW_KEYS.get(name, []))))
    return entries


def without_root_file_access(command):
    """The command as it runs for a user who is no root: root keeps its id but loses the powers to
    read and write whatever the file modes say."""
    if os.geteuid() != 0:
        return command
    powers = "-dac_override,-dac_read_search"
    wrapped = ["setpriv", "--bounding-set=" + powers, "--inh-caps=" + powers, "--"]
    probe = subprocess.run(wrapped + ["true"], capture_output=True, text=True)
    if probe.returncode != 0:
        raise AssertionError("cannot give up root's file access here (setpriv: %s)" % probe.stderr.strip())
    return wrapped + command


class Run:
    """zorvane started in a fresh working folder, with the shipped production's data."""

    # Every run of the case, so that a case that fails can show what each program wrote.
    started = []

    def __init__(self, binary, env, datafile=True, extra_entries=(), song_seconds=LONG_SONG_SECONDS, song=None,
                 output_file=False, stderr_apart=False, plain_user=False, descriptor_limit=None):
        """song: the bytes of the song in place of the tone. output_file: what the program writes
        goes to a file, as when a user redirects it, instead of a pipe. stderr_apart: standard error
        is kept apart (self.errors once finished) instead of joining standard output. plain_user:
        the program runs without root's power to read and write any file, so that file modes
        bind it as they bind every other user. descriptor_limit: the most file descriptors the
        program may have open (ulimit -n)."""
        self.folder = tempfile.mkdtemp(prefix="zorvane-e2e-")
        if datafile:
            write_datafile(os.path.join(self.folder, "data.qmk"),
                           [(b"data/common/images/quelmark_logo_16_9.png", logo_png())] +
                           show_entries(self.folder, song_seconds, song) + list(extra_entries))
        # Every process the run starts inherits the mark, so that one left behind can be found.
        self.mark = "ZORVANE_E2E_RUN=" + os.path.basename(self.folder)
        env = dict(env, ZORVANE_E2E_RUN=os.path.basename(self.folder))
        self.output_file = None
        if output_file:
            self.output_file = tempfile.NamedTemporaryFile(prefix="zorvane-e2e-output-", mode="w+")
        command = without_root_file_access([binary]) if plain_user else [binary]
        limit = None
        if descriptor_limit is not None:
            hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
            limit = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (descriptor_limit, hard))
        self.proc = subprocess.Popen(command, cwd=self.folder, env=env, stdout=self.output_file or subprocess.PIPE,
                                     stderr=subprocess.PIPE if stderr_apart else subprocess.STDOUT, text=True,
                                     preexec_fn=limit)
        self.errors = ""
        # What wait_for_line has read; finish() returns it with the rest.
        self.early_output = ""
        Run.started.append(self)

    def processes_left(self, grace=2.0):
        """The pids of processes that carry the run's mark, once the grace for their exit is over."""
        deadline = time.monotonic() + grace
        while True:
            left = []
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open("/proc/%s/environ" % pid, "rb") as f:
                        if self.mark.encode() in f.read().split(b"\0"):
                            left.append(int(pid))
                except OSError:
                    continue
            if not left or time.monotonic() > deadline:
                return left
            time.sleep(0.05)

    def wait_for_line(self, line, timeout=WAIT_LIMIT):
        """Reads what the program writes until it writes the line."""
        deadline = time.monotonic() + timeout
        fd = self.proc.stdout.fileno()
        while ("\n" + line + "\n") not in ("\n" + self.early_output):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise AssertionError("zorvane never wrote %r; it wrote:\n%s" % (line, self.early_output))
            chunk = os.read(fd, 4096)
            if not chunk:
                raise AssertionError("zorvane ended before it wrote %r; it wrote:\n%s" % (line, self.early_output))
            self.early_output += chunk.decode(errors="replace")

    def finish(self, timeout=WAIT_LIMIT):
        """Waits for the end of the run: its exit code and all it wrote. A sanitizer's report fails
        the case whatever the exit code."""
        try:
            out, errors = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            # What the run left behind may hold its output open: it goes first.
            left = self.processes_left(grace=0)
            for pid in left:
                os.kill(pid, 9)
            self.proc.kill()
            out, errors = self.proc.communicate()
            raise AssertionError("zorvane did not end (the run's processes %s were left as well); it wrote:\n%s"
                                 % (left, self.early_output + (out or self.written()) + (errors or "")))
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
        out = self.early_output + (self.written() if self.output_file else out)
        self.errors = errors or ""
        if SANITIZER_REPORT.search(out + self.errors):
            raise AssertionError("a sanitizer reported a fault:\n" + out + self.errors)
        left = self.processes_left()
        if left:
            for pid in left:
                os.kill(pid, 9)
            raise AssertionError("processes %s of the run outlived it; it wrote:\n%s" % (left, out))
        return self.proc.returncode, out

    def written(self):
        """What went to the output file so far ("" when the program writes to the pipe)."""
        if not self.output_file:
            return ""
        self.output_file.seek(0)
        return self.output_file.read()

    @staticmethod
    def report_unfinished():
        """Ends the runs a failed case left behind and prints what each wrote and how it ended."""
        for run in Run.started:
            if run.proc.returncode is not None or (run.proc.stdout is not None and run.proc.stdout.closed):
                continue
            if run.proc.poll() is None:
                run.proc.kill()
                ended = "still running, killed"
            else:
                ended = "had ended with exit code %d" % run.proc.returncode
            out, errors = run.proc.communicate()
            shutil.rmtree(run.folder, ignore_errors=True)
            for pid in run.processes_left(grace=0):
                os.kill(pid, 9)
            print("zorvane (%s) wrote:\n%s" % (ended, run.early_output + (out or run.written()) + (errors or "")))
