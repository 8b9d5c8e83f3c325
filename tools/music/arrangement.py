"""What a score reads back from its own note tracks to play them: the chords of a pad track, the
keys its arpeggiator steps through, and one rendered sound per distinct chord."""
import numpy as np

from tools.music import synth


def chords_of(pads):
    """((start, end), keys) of every chord, keys in note order, by start."""
    chords = {}
    for start, end, key, _ in pads.notes:
        chords.setdefault((start, end), []).append(key)
    return sorted(chords.items())


def arp_steps(pads, period):
    """The keys the Pads track's up-and-down arpeggiator picks, one per period from each chord
    change, in the order of the track's key records: (beat, key)."""
    order = pads.key_records()
    steps = []
    for (start, end), keys in chords_of(pads):
        held = sorted(keys, key=order.index)
        cycle = 2 * len(held) - 2
        for i, beat in enumerate(np.arange(start, end, period)):
            s = i % cycle
            steps.append((float(beat), held[s if s < len(held) else cycle - s]))
    return steps


def chord_sounds(pads, at, brightness_at, voice, ring):
    """(start, brightness, sound) of every chord: voice(keys, length, gate, brightness) renders
    each distinct chord, gate and brightness once, ringing on for ring seconds after its gate.
    at(beat) is the sample of a beat; brightness_at(start) the chord's brightness."""
    sounds = {}
    for (start, end), keys in chords_of(pads):
        gate = at(end) - at(start)
        brightness = brightness_at(start)
        signature = (tuple(keys), gate, brightness)
        if signature not in sounds:
            sounds[signature] = voice(keys, gate + int(ring * synth.RATE), gate, brightness)
        yield start, brightness, sounds[signature]
