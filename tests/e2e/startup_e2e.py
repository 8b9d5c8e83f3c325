"""Start-up and shut-down of the real zorvane: exit codes, the window, the boxes, Escape."""
import errno
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TITLE = "Go Live"
MISSING_MULTISAMPLE = {"MESA_EXTENSION_OVERRIDE": "-GL_ARB_multisample"}

# Ways to end a run that once left it waiting for good: each ends within HOSTILE_END_LIMIT seconds
# of what the case does, with no process of the run left behind.
HOSTILE_END_LIMIT = 5.0


def expect(condition, message, output):
    if not condition:
        raise AssertionError(message + "\n--- zorvane wrote:\n" + output)


def display_port(number):
    """The TCP port of a display number."""
    return 6000 + number


# Why a bind fails where this machine has no such address at all (a loopback without IPv6, a
# system without it): nothing can listen there either.
NO_SUCH_ADDRESS_HERE = (errno.EADDRNOTAVAIL, errno.EAFNOSUPPORT)


def port_holds_nothing(family, host, port):
    try:
        with socket.socket(family) as probe:
            probe.bind((host, port))
    except OSError as error:
        return error.errno in NO_SUCH_ADDRESS_HERE
    return True


def unused_display_number():
    """A display number with no local socket and nothing at its TCP port on the loopback addresses."""
    for number in range(219, 1000):
        if any(os.path.exists(path % number) for path in ("/tmp/.X11-unix/X%d", "/tmp/.X%d-lock")):
            continue
        if all(port_holds_nothing(family, host, display_port(number))
               for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1"))):
            return number
    raise AssertionError("every display from :219 on seems taken")


def refusal_at(host, port, wanted_family=socket.AF_UNSPEC):
    """The system's own reason why nothing takes a connection to host at port, from plain
    connections to its addresses in the order the X library tries them: the last one's. This
    machine's answer, whether or not its loopback has IPv6 and whichever addresses localhost has."""
    reason = None
    for family, kind, protocol, _, address in socket.getaddrinfo(host, port, wanted_family, socket.SOCK_STREAM):
        try:
            with socket.socket(family, kind, protocol) as probe:
                probe.settimeout(HOSTILE_END_LIMIT)
                probe.connect(address)
        except OSError as error:
            if error.errno is None:
                raise
            reason = os.strerror(error.errno)
            continue
        raise AssertionError("%s at port %d took a connection" % (address[0], port))
    return reason


def expect_refused_at_once(binary, what, display, reason, limit=HOSTILE_END_LIMIT, written_before="",
                           descriptor_limit=None, **extra_env):
    """The setup dialog cannot open on the display (None: DISPLAY unset): the run fails within limit
    seconds with the dialog's two log lines, and says on standard error, in one line, which display
    and why (after written_before, what others wrote there). Returns how long the run took."""
    env = harness.clean_env(**extra_env)
    if display is not None:
        env["DISPLAY"] = display
    started = time.monotonic()
    run = harness.Run(binary, env, datafile=False, stderr_apart=True, descriptor_limit=descriptor_limit)
    code, out = ended_soon(run, started, what, limit)
    expect(code == 1, "%s: exit code %d" % (what, code), out + run.errors)
    expect(re.fullmatch(r"\[\d\d:\d\d:\d\d:\d\d\d\] -1 returned, last error is \d+\n"
                        r"\[\d\d:\d\d:\d\d:\d\d\d\] Bye!\n", out), "%s: log lines" % what, out)
    expect(re.fullmatch(written_before + reason + r"\n", run.errors), "%s: the line on standard error" % what,
           run.errors)
    return time.monotonic() - started


def cannot_open(display, reason):
    return r"Cannot open the X display '%s': %s" % (re.escape(display), reason)


def case_no_display(binary):
    number = unused_display_number()
    dead = ":%d" % number
    # With no local socket the X library tries TCP on localhost last.
    at_localhost = refusal_at("localhost", display_port(number))
    cases = (("DISPLAY unset", None, r"Cannot open an X display: DISPLAY is not set"),
             ("DISPLAY empty", "", r"Cannot open an X display: DISPLAY is empty"),
             ("no server at " + dead, dead, cannot_open(dead, re.escape(at_localhost))))
    for what, display, reason in cases:
        expect_refused_at_once(binary, what, display, reason)


def case_refusing_server(binary):
    # A server that wants a cookie the run does not have (another user's display, sudo): the line
    # says the server refused, in the server's own words, which the X library would print itself.
    folder = tempfile.mkdtemp(prefix="zorvane-e2e-auth-")
    cookies = os.path.join(folder, "cookies")
    subprocess.run(["xauth", "-f", cookies, "add", ":0", ".", os.urandom(16).hex()], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    display = harness.Display(cookies=cookies)
    try:
        expect_refused_at_once(binary, "a server that wants a cookie", display.name,
                               cannot_open(display.name, "the server refused the connection: "
                                           "Authorization required, but no authorization protocol specified"),
                               XAUTHORITY=os.path.join(folder, "no-cookies"))
    finally:
        display.close()
        shutil.rmtree(folder)


class Peer:
    """A listener on 127.0.0.1 at the TCP port of a display, which is no X server: each connection it
    takes gets the answer (bytes, maybe none) after a delay, and is then closed. A context manager:
    the listener closes on leaving it."""

    def __init__(self, answer=b"", delay=0.0):
        self.answer, self.delay = answer, delay
        self.listener = socket.socket()
        for number in range(300, 1000):
            try:
                self.listener.bind(("127.0.0.1", display_port(number)))
                break
            except OSError:
                continue
        else:
            raise AssertionError("no display port from 6300 on is free")
        self.display = "127.0.0.1:%d" % number
        self.listener.listen(8)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.answer_and_close, args=(connection,), daemon=True).start()

    def answer_and_close(self, connection):
        time.sleep(self.delay)
        with connection:
            try:
                connection.sendall(self.answer)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.listener.close()


class FakeXServer(Peer):
    """A listener at a display's TCP port that speaks just enough X to refuse: it reads a client's
    connection setup and answers it with "Failed", the reason given (bytes, maybe none) and the
    protocol's major version (11 for X11)."""

    def __init__(self, reason, major=11):
        self.reason, self.major = reason, major
        super().__init__()

    def answer_and_close(self, connection):
        with connection:
            request = receive_exactly(connection, 12)
            if len(request) < 12:
                return
            order = "<" if request[:1] == b"l" else ">"
            _major, _minor, name_length, data_length = struct.unpack(order + "2xHHHH2x", request)
            receive_exactly(connection, padded(name_length) + padded(data_length))
            reason = self.reason + b"\0" * (padded(len(self.reason)) - len(self.reason))
            header = struct.pack(order + "BBHHH", 0, len(self.reason), self.major, 0, len(reason) // 4)
            connection.sendall(header + reason)
            # The client reads the answer before the connection closes: a close with its bytes
            # unread would reset the connection under it.
            try:
                connection.shutdown(socket.SHUT_WR)
                while connection.recv(4096):
                    pass
            except OSError:
                pass


def padded(length):
    return length + (-length % 4)


def receive_exactly(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


NO_X_SERVER_ANSWERED = "the connection was taken, but no X server answered on it"


def case_no_x_server_at_the_port(binary):
    # Something else listens where the display points, or the host does not exist: the line gives
    # a reason that is true, never an error number that the connection attempt left behind.
    for what, answer in (("a web server", b"HTTP/1.0 400 Bad Request\r\n\r\n"),
                         ("a peer that closes at once", b"")):
        with Peer(answer) as peer:
            expect_refused_at_once(binary, what, peer.display, cannot_open(peer.display, NO_X_SERVER_ANSWERED))
    host = "a" * 300 + ":0"
    expect_refused_at_once(binary, "a host name too long", host, cannot_open(host, r"its host cannot be found \(.+\)"))


SLOW_PEER_SECONDS = 6.0


def case_slow_peer(binary):
    # A peer that takes the connection and closes it only after a while: the run waits that while
    # once, not a second time to learn why, and so ends well before twice that while.
    with Peer(delay=SLOW_PEER_SECONDS) as peer:
        seconds = expect_refused_at_once(binary, "a peer that closes after %g s" % SLOW_PEER_SECONDS, peer.display,
                                         cannot_open(peer.display, NO_X_SERVER_ANSWERED),
                                         limit=2 * SLOW_PEER_SECONDS - 1)
    expect(seconds >= SLOW_PEER_SECONDS, "the run ended after %.1f s, before the peer closed" % seconds, "")


def case_display_names(binary):
    # Each display name is read as the X library reads it and probed where the library connects,
    # so the line gives the fresh reason from there; where the program cannot know, it says only
    # that the connection failed.
    number = unused_display_number()
    port = display_port(number)
    at_ipv6_loopback = refusal_at("::1", port, socket.AF_INET6)
    for name, reason in (("[::1]:%d", at_ipv6_loopback),
                         ("inet6/[::1]:%d", at_ipv6_loopback),
                         ("tcp/localhost:%d", refusal_at("localhost", port)),
                         ("unix/:%d", "No such file or directory"),
                         ("unix:%d", "No such file or directory"),
                         ("tcp/:%d", "the connection failed"),
                         ("decnet/:%d", "the connection failed")):
        display = name % number
        expect_refused_at_once(binary, display, display, cannot_open(display, re.escape(reason)))


def case_refused_by_x_server(binary):
    # An X server that refuses with no reason, or with one a terminal would obey: the line says
    # the server refused, with its words printable and on the one line. An answer of the same
    # shape from another protocol's major version comes from no X server.
    refused = "the server refused the connection"
    for what, words, major, reason in (("an empty reason", b"", 11, refused),
                                       ("control characters in the reason", b"No\x1b[2J entry\x07\nfor you\0\0\0", 11,
                                        refused + ": No\\x1b[2J entry\\x07\\x0afor you"),
                                       ("a refusal from protocol version 12", b"", 12, NO_X_SERVER_ANSWERED)):
        with FakeXServer(words, major) as server:
            expect_refused_at_once(binary, what, server.display, cannot_open(server.display, re.escape(reason)))


def case_out_of_descriptors(binary):
    # A program that cannot open one more file names its own failure, never a peer it did not see.
    display = harness.Display()
    try:
        expect_refused_at_once(binary, "5 descriptors, a working display", display.name,
                               cannot_open(display.name, "Too many open files"), descriptor_limit=5)
    finally:
        display.close()


def case_standard_error_not_held(binary):
    # With four descriptors standard error cannot even be held: the server's words go out as the
    # X library writes them, and the line says only what the program saw itself.
    with FakeXServer(b"No protocol specified") as server:
        expect_refused_at_once(binary, "4 descriptors, a refusing server", server.display,
                               cannot_open(server.display, "the server refused the connection"),
                               written_before="No protocol specified\n", descriptor_limit=4)


def case_fullscreen_then_escape(display, binary):
    run = harness.Run(binary, display.env())
    harness.answer_setup_dialog(display, TITLE)
    window = harness.find_window(display, TITLE)
    harness.wait_until_show_runs(display, window)
    x, y, width, height = harness.window_geometry(display, window)
    harness.press(display, window, "Escape")
    code, out = run.finish()
    expect((x, y, width, height) == (0, 0, 1920, 1080), "window geometry %r" % ((x, y, width, height),), out)
    expect(code == 0, "exit code %d" % code, out)
    expect("Error" not in out, "an error line", out)


def datafile_refusal(reason):
    """The log lines of a data file that cannot be opened: why, in the system's words, then the fatal
    exit's refusal, which names the file only."""
    return re.compile(r"\] File 'data\.qmk' " + reason + r"\n\[\d\d:\d\d:\d\d:\d\d\d\] "
                      r"Error in file src/util/data/data\.cpp:\d+:\nFailed to open data file data\.qmk for reading\.\n")


def answer_datafile_refusal(display, run, reason, box_timeout=harness.WAIT_LIMIT):
    """Starts the show, answers the fatal box at once and checks the run's end; returns when the show
    was asked for and what the run wrote."""
    harness.answer_setup_dialog(display, TITLE)
    asked = time.monotonic()
    box = harness.find_window(display, "Error in file src/util/data/data.cpp:", prefix=True, timeout=box_timeout)
    harness.press(display, box, "Return")
    code, out = run.finish(timeout=box_timeout)
    expect(code == 1, "exit code %d" % code, out)
    expect(datafile_refusal(reason).search(out), "the refusal's log lines", out)
    return asked, out


def case_missing_datafile(display, binary):
    run = harness.Run(binary, display.env(), datafile=False)
    answer_datafile_refusal(display, run, "cannot be opened: No such file or directory")


# Cancel in the extension box, or a request to quit while it is up, ends the run with 1; the run
# says it stopped there, which is no error.
STOPPED_AT_EXTENSION_BOX = re.compile(r"^\[\d\d:\d\d:\d\d:\d\d\d\] Start-up stopped on request at the "
                                      r"\"Missing extension\(s\)\" box; the show did not start\n\Z", re.M)


def expect_stopped_at_extension_box(code, out, what="the run"):
    expect(code == 1, "%s: exit code %d" % (what, code), out)
    expect("Error" not in out, "%s: an error line" % what, out)
    expect(STOPPED_AT_EXTENSION_BOX.search(out), "%s: no last line that says start-up was stopped" % what, out)


def case_missing_extension_cancel(display, binary):
    run = harness.Run(binary, display.env(**MISSING_MULTISAMPLE))
    harness.answer_setup_dialog(display, TITLE)
    box = harness.find_window(display, "Missing extension(s)")
    harness.press(display, box, "Escape")
    code, out = run.finish()
    expect_stopped_at_extension_box(code, out)


def case_missing_extension_ok(display, binary):
    run = harness.Run(binary, display.env(**MISSING_MULTISAMPLE))
    harness.answer_setup_dialog(display, TITLE)
    box = harness.find_window(display, "Missing extension(s)")
    harness.press(display, box, "Return")
    window = harness.find_window(display, TITLE)
    harness.wait_until_show_runs(display, window)
    harness.press(display, window, "Escape")
    code, out = run.finish()
    expect(code == 0, "exit code %d" % code, out)


def hold_before_loading(display, binary):
    """The extension box holds start-up after the show's window is up and before the data file is
    read: what reaches the window then is seen by the loading screen once the box is answered."""
    run = harness.Run(binary, display.env(**MISSING_MULTISAMPLE))
    harness.answer_setup_dialog(display, TITLE)
    box = harness.find_window(display, "Missing extension(s)")
    window = harness.find_window(display, TITLE)
    return run, box, window


# A request while loading ends the run with 1, and the run says why: no error, a stop on request.
LOADING_STOPPED = re.compile(r"^\[\d\d:\d\d:\d\d:\d\d\d\] Loading stopped on request; the show did not start\n\Z", re.M)


def expect_stopped_while_loading(code, out, what="the run"):
    expect(code == 1, "%s: exit code %d" % (what, code), out)
    expect("Error" not in out, "%s: an error line" % what, out)
    expect(LOADING_STOPPED.search(out), "%s: no last line that says loading was stopped" % what, out)


def case_escape_while_loading(display, binary):
    run, box, window = hold_before_loading(display, binary)
    harness.press(display, window, "Escape")
    harness.press(display, box, "Return")
    code, out = run.finish()
    expect_stopped_while_loading(code, out)


def ended_while_loading(display, binary, end, timeout=harness.WAIT_LIMIT):
    """The window closed or destroyed from outside while start-up is held: the loading screen
    ends the run as Escape does there."""
    run, box, window = hold_before_loading(display, binary)
    end(display, window)
    harness.press(display, box, "Return")
    code, out = run.finish(timeout=timeout)
    expect_stopped_while_loading(code, out)


def ended_during_show(display, binary, end, timeout=harness.WAIT_LIMIT):
    """The window closed or destroyed from outside while the show runs: the show's quit and its
    orderly shut-down."""
    run = harness.Run(binary, display.env())
    harness.answer_setup_dialog(display, TITLE)
    window = harness.find_window(display, TITLE)
    harness.wait_until_show_runs(display, window)
    end(display, window)
    code, out = run.finish(timeout=timeout)
    expect(code == 0, "exit code %d" % code, out)
    expect("Error" not in out, "an error line", out)


# A window destroyed under the program (a window manager's kill) ends the run as a close
# does in the same phase, within seconds, rather than leaving it drawing into nothing.
DESTROYED_WINDOW_LIMIT = 30.0


def case_close_while_loading(display, binary):
    ended_while_loading(display, binary, harness.close_window)


def case_window_destroyed_while_loading(display, binary):
    ended_while_loading(display, binary, harness.destroy_window, DESTROYED_WINDOW_LIMIT)


def case_close_window(display, binary):
    ended_during_show(display, binary, harness.close_window)


def case_window_destroyed_during_show(display, binary):
    ended_during_show(display, binary, harness.destroy_window, DESTROYED_WINDOW_LIMIT)


def case_music_ends(display, binary):
    # Nothing but the end of a short song ends this run: the show's own quit and shut-down.
    run = harness.Run(binary, display.env(), song_seconds=2)
    harness.answer_setup_dialog(display, TITLE)
    code, out = run.finish()
    expect(code == 0, "exit code %d" % code, out)
    expect("Error" not in out, "an error line", out)


TERMINATION_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def case_signal_during_loading(display, binary):
    # Ctrl+C, SIGTERM or a hang-up while start-up is held before loading: the extension box up then takes the
    # request as its Cancel, and the run ends with code 1 there, saying so.
    for number in TERMINATION_SIGNALS:
        run, box, _window = hold_before_loading(display, binary)
        run.proc.send_signal(number)
        harness.press(display, box, "Return")
        code, out = run.finish()
        expect_stopped_at_extension_box(code, out, number.name)


def case_signal_during_show(display, binary):
    # As the window's close while the show runs: the show's quit and its orderly shut-down. A signal
    # that comes in the middle of a frame is taken up once the frame is done.
    for number in TERMINATION_SIGNALS:
        run = harness.Run(binary, display.env())
        harness.answer_setup_dialog(display, TITLE)
        harness.wait_until_show_runs(display, harness.find_window(display, TITLE))
        run.proc.send_signal(number)
        code, out = run.finish()
        expect(code == 0, "%s: exit code %d" % (number.name, code), out)
        expect("Error" not in out, "%s: an error line" % number.name, out)


# Requests made while the rehearsal before the music runs: each ends the run as one made while the
# show runs, within REQUEST_LIMIT seconds of it. The rehearsal the tests' production is given here
# lasts ten seconds.
REHEARSAL = {"ZORVANE_E2E_REHEARSAL_STEP_MS": "500"}
REQUEST_LIMIT = 5.0
REQUESTS = {
    "SIGINT": lambda run, display, window: run.proc.send_signal(signal.SIGINT),
    "SIGTERM": lambda run, display, window: run.proc.send_signal(signal.SIGTERM),
    "SIGHUP": lambda run, display, window: run.proc.send_signal(signal.SIGHUP),
    "WM_DELETE_WINDOW": lambda run, display, window: harness.close_window(display, window),
}


def case_request_during_rehearsal(display, binary):
    for name, request in REQUESTS.items():
        run = harness.Run(binary, display.env(**REHEARSAL))
        harness.answer_setup_dialog(display, TITLE)
        window = harness.find_window(display, TITLE)
        run.wait_for_line("rehearsing a scene")
        asked = time.monotonic()
        request(run, display, window)
        code, out = run.finish()
        seconds = time.monotonic() - asked
        print("%s: the run ended %.2f s after the request" % (name, seconds))
        expect(seconds < REQUEST_LIMIT, "%s: the run ended %.1f s after the request" % (name, seconds), out)
        expect(code == 0, "%s: exit code %d" % (name, code), out)
        expect("Error" not in out, "%s: an error line" % name, out)


# The song's chunk emptied: loading ends in the fatal exit, whose box stays up until answered.
EMPTY_SONG = b""
EMPTY_SONG_LINES = re.compile(r"\] Music file 'data/music/tone\.ogg' holds no audio that can be decoded\n"
                              r"\[\d\d:\d\d:\d\d:\d\d\d\] Error in file src/util/music/music\.cpp:\d+:\n"
                              r"Failed to create stream chan!\n")


def ended_soon(run, since, what, limit=HOSTILE_END_LIMIT):
    """The run's exit code and output, once it has ended within limit seconds of since."""
    code, out = run.finish(timeout=DESTROYED_WINDOW_LIMIT)
    seconds = time.monotonic() - since
    print("%s: the run ended %.2f s after it" % (what, seconds))
    expect(seconds < limit, "%s: the run ended %.1f s after it" % (what, seconds), out)
    return code, out


def case_dialog_destroyed(display, binary):
    # As the dialog's close box: the run ends at once, saying only goodbye; no toolkit warning.
    run = harness.Run(binary, display.env())
    dialog = harness.find_window(display, TITLE)
    destroyed = time.monotonic()
    harness.destroy_window(display, dialog)
    code, out = ended_soon(run, destroyed, "the dialog destroyed")
    expect(code == 0, "exit code %d" % code, out)
    expect(re.fullmatch(r"\[\d\d:\d\d:\d\d:\d\d\d\] Bye!\n", out), "more than the close box's log line", out)


def fatal_box(display, binary):
    run = harness.Run(binary, display.env(), song=EMPTY_SONG)
    harness.answer_setup_dialog(display, TITLE)
    box = harness.find_window(display, "Error in file src/util/music/music.cpp:", prefix=True)
    return run, box


def case_fatal_box_destroyed(display, binary):
    # As the box's close: the fatal exit goes on and ends the run with its status.
    run, box = fatal_box(display, binary)
    destroyed = time.monotonic()
    harness.destroy_window(display, box)
    code, out = ended_soon(run, destroyed, "the fatal box destroyed")
    expect(code == 1, "exit code %d" % code, out)
    expect(EMPTY_SONG_LINES.search(out), "the song's log lines", out)


def case_signal_with_fatal_box(display, binary):
    for number in TERMINATION_SIGNALS:
        run, _box = fatal_box(display, binary)
        signalled = time.monotonic()
        run.proc.send_signal(number)
        code, out = ended_soon(run, signalled, number.name)
        expect(code == 1, "%s: exit code %d" % (number.name, code), out)
        expect(EMPTY_SONG_LINES.search(out), "%s: the song's log lines" % number.name, out)


def case_fifo_datafile(display, binary):
    # Opening a FIFO for reading waits for a writer that never comes: it is refused as no file.
    run = harness.Run(binary, display.env(), datafile=False)
    os.mkfifo(os.path.join(run.folder, "data.qmk"))
    asked, out = answer_datafile_refusal(display, run, "is not a regular file", box_timeout=DESTROYED_WINDOW_LIMIT)
    seconds = time.monotonic() - asked
    print("a FIFO for data.qmk: the run ended %.2f s after it" % seconds)
    expect(seconds < HOSTILE_END_LIMIT, "a FIFO for data.qmk: the run ended %.1f s after it" % seconds, out)


def case_unreadable_datafile(display, binary):
    # A data file the user may not read: the fatal box names the file, the log line before it says
    # why in the system's words.
    run = harness.Run(binary, display.env(), plain_user=True)
    os.chmod(os.path.join(run.folder, "data.qmk"), 0)
    answer_datafile_refusal(display, run, "cannot be opened: Permission denied")


# A sound driver the user names that cannot open: the show plays silently and the log says why.
REFUSED_AUDIO_DRIVER = {"SDL_AUDIODRIVER": "bogus"}
REFUSED_AUDIO_DRIVER_LINE = re.compile(r"^\[\d\d:\d\d:\d\d:\d\d\d\] Audio driver 'bogus' cannot be opened: \S.*; "
                                       r"the music plays silently$", re.M)


def case_audio_driver_refused(display, binary):
    run = harness.Run(binary, display.env(**REFUSED_AUDIO_DRIVER))
    harness.answer_setup_dialog(display, TITLE)
    window = harness.find_window(display, TITLE)
    harness.wait_until_show_runs(display, window)
    harness.press(display, window, "Escape")
    code, out = run.finish()
    expect(code == 0, "exit code %d" % code, out)
    expect(len(REFUSED_AUDIO_DRIVER_LINE.findall(out)) == 1, "one line naming the driver", out)
    expect("Error" not in out, "an error line", out)


def case_video_driver_set_aside(display, binary):
    # The user's own SDL video driver (a Wayland desktop's choice for games, or one that shows
    # nothing): the program needs X11 and GLX, so it plays on x11 and says what it set aside, on
    # one printable line. A list that names x11 first sets nothing aside.
    for driver, shown in (("dummy", "dummy"), ("wayland", "wayland"), ("x11,wayland", None),
                          ("wayland\nx11", "wayland\\x0ax11")):
        run = harness.Run(binary, display.env(SDL_VIDEODRIVER=driver))
        harness.answer_setup_dialog(display, TITLE)
        window = harness.find_window(display, TITLE)
        harness.wait_until_show_runs(display, window)
        harness.press(display, window, "Escape")
        code, out = run.finish()
        what = repr(driver)
        expect(code == 0, "%s: exit code %d" % (what, code), out)
        set_aside = re.findall(r"^\[\d\d:\d\d:\d\d:\d\d\d\] Video driver '(.*)' set aside: the program needs X11 "
                               r"and GLX, so it uses x11$", out, re.M)
        expect(set_aside == ([shown] if shown else []), "%s: the lines naming the driver" % what, out)
        expect("Error" not in out, "%s: an error line" % what, out)


def case_connection_killed_in_show(display, binary):
    # The log is not flushed line by line: with the output going to a file, only an exit through
    # exit() brings what the run logged before the kill into it. The refused sound driver makes
    # sure that loading logs a line.
    run = harness.Run(binary, display.env(**REFUSED_AUDIO_DRIVER), output_file=True)
    harness.answer_setup_dialog(display, TITLE)
    window = harness.find_window(display, TITLE)
    harness.wait_until_show_runs(display, window)
    killed = time.monotonic()
    harness.kill_connection(display, window)
    code, out = ended_soon(run, killed, "the connection killed")
    expect(code == 1, "exit code %d" % code, out)
    expect(REFUSED_AUDIO_DRIVER_LINE.search(out), "the start-up's log line", out)
    expect("Lost the connection to the X server" in out, "no word of the lost connection", out)


# Cases that bring their own display, or none.
DISPLAYLESS_CASES = ("no_display", "refusing_server", "no_x_server_at_the_port", "slow_peer", "display_names",
                     "refused_by_x_server", "out_of_descriptors", "standard_error_not_held")


def main():
    binary, case = sys.argv[1], sys.argv[2]
    test = globals()["case_" + case]
    if case in DISPLAYLESS_CASES:
        test(binary)
        return
    display = harness.Display()
    try:
        test(display, binary)
    except BaseException:
        harness.Run.report_unfinished()
        raise
    finally:
        display.close()


if __name__ == "__main__":
    main()
