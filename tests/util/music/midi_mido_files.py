#!/usr/bin/python3
"""Writes varied Standard MIDI Files with mido into a folder, reads each back with mido and writes
what it reads into expected.txt in the note-data model of the engine's reader:

  file <name> <bpm>
  track <name> <note events>
  key <key> <signed beat> ...

Presses are +beat, releases -beat; a repeated press or release of a key is not recorded, and a
release at beat 0 (-0.0) counts as a press. Tracks without note events are left out. The bpm is
that of the last tempo event in file order, to two decimals in single precision (120 without one).
"""
import math
import os
import random
import struct
import sys

import mido


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def bpm_of(micros):
    return f32(f32(math.floor(f32(f32(f32(60000000.0 / micros) * 100.0) + 0.5))) * f32(0.01))


def random_track(rng, index, tempo_changes, big_deltas):
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("track_name", name="T%d_%d" % (index, rng.randrange(1000))))
    if rng.random() < 0.3:
        track.append(mido.MetaMessage("text", text="x" * rng.randrange(1, 300)))
    if rng.random() < 0.2:
        track.append(mido.MetaMessage("copyright", text="(c) nobody"))
    if rng.random() < 0.2:
        track.append(mido.MetaMessage("instrument_name", name="Synth"))
    if rng.random() < 0.3:
        track.append(mido.MetaMessage("time_signature", numerator=rng.choice([3, 4, 7]), denominator=4))
    if rng.random() < 0.3:
        track.append(mido.MetaMessage("key_signature", key=rng.choice(["C", "F#m", "Bb"])))
    if rng.random() < 0.2:
        track.append(mido.MetaMessage("smpte_offset", frame_rate=25, hours=0, minutes=0, seconds=1))
    keys = rng.sample(range(128), rng.randrange(1, 12))
    channel = rng.randrange(16)
    for _ in range(rng.randrange(0, 400)):
        delta = rng.choice([0, 0, 1, 7, 24, 96, 120, 480, 1000, 20000])
        if big_deltas > 0 and rng.random() < 0.01:
            delta = rng.randrange(1 << 21, 1 << 28)
            big_deltas -= 1
        kind = rng.random()
        # Mostly one channel, so that mido writes long runs of running status.
        if rng.random() < 0.1:
            channel = rng.randrange(16)
        if kind < 0.35:
            msg = mido.Message("note_on", note=rng.choice(keys), velocity=rng.randrange(1, 128), channel=channel)
        elif kind < 0.55:
            msg = mido.Message("note_off", note=rng.choice(keys), velocity=rng.randrange(128), channel=channel)
        elif kind < 0.7:
            msg = mido.Message("note_on", note=rng.choice(keys), velocity=0, channel=channel)
        elif kind < 0.8:
            msg = mido.Message("control_change", control=rng.choice([1, 7, 10, 11, 64, 74, 127]),
                               value=rng.randrange(128), channel=channel)
        elif kind < 0.85:
            msg = mido.Message("pitchwheel", pitch=rng.randrange(-8192, 8192), channel=channel)
        elif kind < 0.88:
            msg = mido.Message("aftertouch", value=rng.randrange(128), channel=channel)
        elif kind < 0.91:
            msg = mido.Message("polytouch", note=rng.choice(keys), value=rng.randrange(128), channel=channel)
        elif kind < 0.91 + tempo_changes:
            msg = mido.MetaMessage("set_tempo", tempo=rng.randrange(200000, 1500000))
        else:
            msg = mido.MetaMessage("text", text="t")
        msg.time = delta
        track.append(msg)
    return track


def write_files(folder, count=16, seed=20261214):
    rng = random.Random(seed)
    names = []
    for n in range(count):
        file_type = 0 if n % 5 == 0 else 1
        mid = mido.MidiFile(type=file_type, ticks_per_beat=rng.choice([7, 96, 120, 384, 480, 960, 32767]))
        if file_type == 0:
            mid.tracks.append(random_track(rng, 0, 0.02, 2))
        else:
            conductor = mido.MidiTrack()
            conductor.append(mido.MetaMessage("track_name", name="Conductor"))
            if n % 4 != 3:
                conductor.append(mido.MetaMessage("set_tempo", tempo=rng.randrange(200000, 1500000)))
            mid.tracks.append(conductor)
            for t in range(rng.randrange(1, 6)):
                mid.tracks.append(random_track(rng, t + 1, 0.01 if n % 4 == 1 else 0.0, 1))
        name = "song%02d.mid" % n
        mid.save(os.path.join(folder, name))
        names.append(name)
    return names


def expected(path):
    mid = mido.MidiFile(path)
    bpm = 120.0
    lines = []
    for track in mid.tracks:
        tick = 0
        name = ""
        events = 0
        keys = {}
        for msg in track:
            tick += msg.time
            beat = tick / mid.ticks_per_beat
            if msg.type in ("note_on", "note_off"):
                events += 1
                pressed = msg.type == "note_on" and msg.velocity > 0
                beats = keys.setdefault(msg.note, [])
                last_is_press = bool(beats) and beats[-1] >= 0
                if pressed and not last_is_press:
                    beats.append(beat)
                elif not pressed and (not beats or last_is_press):
                    beats.append(-beat)
            elif msg.type == "track_name":
                name = msg.name.split("\0")[0]
            elif msg.type == "set_tempo":
                bpm = bpm_of(msg.tempo)
        if events > 0:
            lines.append("track %s %d" % (name, events))
            for key, beats in keys.items():
                lines.append("key %d %s" % (key, " ".join(repr(b) for b in beats)))
    return ["file %s %r" % (os.path.basename(path), bpm)] + lines


def main():
    folder = sys.argv[1]
    lines = []
    for name in write_files(folder):
        lines += expected(os.path.join(folder, name))
    with open(os.path.join(folder, "expected.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
