"""The pack tool packs the test production's working folder, and zorvane plays the packed file.

  pack_e2e.py PACK_TOOL ZORVANE WORKING_FOLDER

The tool runs in a copy of the folder (data-file write mode, no dialog, a hidden window) and
must write data.qmk with every file the start-up read, byte for byte, the track files among them.
zorvane (built for the packed file) then runs in a folder that holds nothing but that data.qmk:
its frames show the grey that the production's timeline sets through the fade pass, and Escape
ends it with exit code 0 and no error line.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TITLE = "Go Live"
HEADER = b"Quelmark Data File"


def expect(condition, message, output=""):
    if not condition:
        raise AssertionError(message + ("\n--- it wrote:\n" + output if output else ""))


def read_datafile(path):
    """The entries of a packed file, in order: (name, bytes)."""
    with open(path, "rb") as stream:
        data = stream.read()
    expect(data[:18] == HEADER and data[18:20] == bytes([2, 0]), "header or version of %s" % path)
    (size,) = struct.unpack_from("<I", data, 20)
    chunks = zlib.decompress(data[24:])
    expect(len(chunks) == size, "the chunk sequence is %d bytes, the header says %d" % (len(chunks), size))
    entries, offset = [], 0
    while offset < len(chunks):
        expect(chunks[offset:offset + 6] == b"QMKDFC", "chunk magic at %d" % offset)
        name_length, data_length = struct.unpack_from("<II", chunks, offset + 6)
        start = offset + 14
        entries.append((chunks[start:start + name_length].decode(),
                        chunks[start + name_length:start + name_length + data_length]))
        offset = start + name_length + data_length
    return entries


def pack(display, tool, source, folder):
    shutil.copytree(os.path.join(source, "data"), os.path.join(folder, "data"))
    run = subprocess.run([tool, "pack", "--production", "9"], cwd=folder, env=display.env(), stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=240)
    expect(run.returncode == 0, "the pack tool ended with %d" % run.returncode, run.stdout)
    expect("Writing datafile data.qmk" in run.stdout and "Error" not in run.stdout, "the pack tool's log", run.stdout)
    return read_datafile(os.path.join(folder, "data.qmk"))


def check_entries(entries, folder):
    names = [name for name, _ in entries]
    expect(len(set(names)) == len(names), "a name packed twice")
    for name, data in entries:
        with open(os.path.join(folder, name), "rb") as stream:
            loose = stream.read()
        # Files read as text carry their terminating zero.
        expect(data in (loose, loose + b"\0"), "%s differs from its loose file" % name)
    tracks = {"data/sync_tracker/" + name for name in os.listdir(os.path.join(folder, "data", "sync_tracker"))}
    expect(tracks and tracks <= set(names), "track files not packed: %s" % sorted(tracks - set(names)))
    for needed in ("data/common/images/quelmark_logo_16_9.png", "data/music/glimt_2022_acid.xml"):
        expect(needed in names, "%s is not packed" % needed)


def play(display, zorvane, datafile):
    folder = tempfile.mkdtemp(prefix="zorvane-e2e-play-")
    try:
        shutil.copy(datafile, os.path.join(folder, "data.qmk"))
        proc = subprocess.Popen([zorvane], cwd=folder, env=display.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        try:
            harness.answer_setup_dialog(display, TITLE)
            window = harness.find_window(display, TITLE)
            # The test production's timeline sets the same grey as the harness's show.
            harness.wait_until_show_runs(display, window)
            harness.press(display, window, "Escape")
            out, _ = proc.communicate(timeout=harness.WAIT_LIMIT)
        except BaseException:
            proc.kill()
            out, _ = proc.communicate()
            print(out)
            raise
        expect(proc.returncode == 0, "zorvane ended with %d" % proc.returncode, out)
        expect("Error" not in out, "an error line", out)
        expect(os.listdir(folder) == ["data.qmk"], "zorvane wrote into its folder: %s" % os.listdir(folder))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(tool, zorvane, source):
    display = harness.Display()
    folder = tempfile.mkdtemp(prefix="zorvane-e2e-pack-")
    try:
        entries = pack(display, tool, source, folder)
        check_entries(entries, folder)
        play(display, zorvane, os.path.join(folder, "data.qmk"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        display.close()
    print("packed %d files; played them back" % len(entries))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
