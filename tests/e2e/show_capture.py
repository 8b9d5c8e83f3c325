"""Pictures of a production at chosen beats, drawn by the capture tool in its working folder."""
import os
import subprocess
import sys

SKIPPED = 77
SIZE = "640x360"


def capture_beats(capture, production, folder, out, beats, size=SIZE, lead_in="0.25", options=()):
    """Draws one PNG per beat into out (emptied first) at size, each after lead_in beats of play,
    with the capture tool's further options, and returns their paths in beat order. Exits 77
    (skipped) while the working folder has no track files: the timeline is compiled once the build
    has the production's list of registered tracks."""
    if not os.path.exists(os.path.join(folder, "data/sync_tracker/_ActiveScene1st.track")):
        print("skipped: %s has no track files yet" % folder)
        sys.exit(SKIPPED)
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    run = subprocess.run([capture, "--production", production, "--size", size, "--samples", "4", "--lead-in", lead_in,
                          *options, "--out", out, *beats], cwd=folder, capture_output=True, text=True, timeout=900)
    if run.returncode != 0:
        raise AssertionError("the capture tool failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    files = sorted(os.listdir(out))
    if len(files) != len(beats):
        raise AssertionError("expected %d pictures, found %r" % (len(beats), files))
    return [os.path.join(out, name) for name in files]
