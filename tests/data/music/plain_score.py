"""A score for a plain stream: four seconds of plucked tones on the beats at 120 beats per minute,
without note data."""
import numpy as np

from tools.music import synth

STREAM = "data/music/plain.mp3"
SECONDS = 4.0
BEAT = synth.RATE // 2


def compose():
    """(beat, key) of every pluck."""
    return [(beat, (57, 60, 64, 67)[beat % 4]) for beat in range(8)]


def render(plucks, seconds=None):
    n = int(round(min(SECONDS, seconds or SECONDS) * synth.RATE))
    mix = np.zeros((n, 2))
    length = int(0.4 * synth.RATE)
    table = synth.saw_table(30)
    for beat, key in plucks:
        tone = synth.read_table(table, synth.phase_from_hz(np.full(length, synth.key_to_hz(key))))
        synth.stamp(mix, synth.pan(tone * synth.decay(length, 0.1), -0.5 + 0.25 * (beat % 4)), beat * BEAT)
    return mix
