"""Voices that several scores play with their own settings: a supersaw pad and a resonant saw stab,
and the cache that renders each distinct note of a voice once."""
from dataclasses import dataclass

import numpy as np

from tools.music import synth


def cached(function):
    """The voice rendered once per distinct argument list; the arguments must be hashable."""
    sounds = {}

    def voice(*signature):
        if signature not in sounds:
            sounds[signature] = function(*signature)
        return sounds[signature]
    return voice


@dataclass(frozen=True)
class PadShape:
    # Seconds the pad rings on after its gate.
    tail: float
    # The supersaw's detune in cents.
    detune: float
    # How far (Hz) full brightness opens the band above its 500 Hz floor.
    opening: float
    attack: float
    release: float


def supersaw_pad(keys, gate, brightness, shape):
    """Detuned saw stacks with a slow chorus, through a band that opens with the brightness (0 to 1)."""
    length = gate + int(shape.tail * synth.RATE)
    t = synth.seconds(length)
    table = synth.saw_table(64)
    out = np.zeros((length, 2))
    for i, key in enumerate(keys):
        chorus = 1.0 + 0.0025 * np.sin(2 * np.pi * (0.35 + 0.1 * i) * t + i)
        out += synth.supersaw(table, synth.key_to_hz(key) * chorus, shape.detune, voices=5, width=0.9)
    out = synth.band(out, 180.0, 500.0 + shape.opening * brightness, slope=2)
    env = synth.adsr(length, gate, shape.attack, 1.0, 0.8, shape.release)
    return out * env[:, None] / len(keys)


@dataclass(frozen=True)
class StabShape:
    # Seconds the stab rings on after its gate.
    tail: float
    # The filter falls from floor + swing to floor (Hz) with this time constant (s).
    cutoff_floor: float
    cutoff_swing: float
    fall: float
    attack: float
    decay: float
    sustain: float


def saw_stab(keys, gate, shape):
    """A stab of keys, each a resonant saw slightly detuned and panned, whose filter falls from bright
    to warm."""
    length = gate + int(shape.tail * synth.RATE)
    t = synth.seconds(length)
    out = np.zeros((length, 2))
    for i, key in enumerate(keys):
        hz = np.full(length, synth.key_to_hz(key))
        cutoff = shape.cutoff_floor + shape.cutoff_swing * np.exp(-t / shape.fall)
        tone = synth.resonant_saw(hz * 2 ** ((i - 1.5) * 4 / 1200), cutoff, 1.8, harmonics=40)
        out += synth.pan(tone, (i - 1.5) * 0.3)
    env = synth.adsr(length, gate, shape.attack, shape.decay, shape.sustain, 0.1)
    return out * env[:, None] / len(keys)
