"""Sounds of machines for the synthesizer: a steam whistle, metal clanks, a typewriter and lasers.
Every function is deterministic (noise comes from the caller's generator) and returns a float64
signal at synth.RATE that peaks at 1: mono as shape (n,), stereo as (n, 2)."""
import numpy as np

from tools.music import synth


def _normalized(x):
    return x / np.max(np.abs(x))


def whistle(rng, keys, n, gate, doppler=0.0):
    """A steam whistle of n samples sounding the keys together: each a breathy pipe that overblows
    up into its pitch, over a hiss of steam; the gate closes after gate samples. doppler falls the
    pitch by that many semitones through the middle of the note, as a whistle going away does."""
    t = synth.seconds(n)
    gate_s = gate / synth.RATE
    away = doppler * 0.5 * (1.0 + np.tanh((t - 0.5 * gate_s) / max(0.1 * gate_s, 1e-3)))
    bend = 2.0 ** ((-0.7 * np.exp(-t / 0.06) - away) / 12.0)
    flutter = 1.0 + 0.002 * np.sin(2 * np.pi * 6.5 * t)
    out = np.zeros(n)
    for i, key in enumerate(keys):
        phase = 2 * np.pi * np.cumsum(synth.key_to_hz(key) * bend * flutter) / synth.RATE + i
        out += np.sin(phase) + 0.35 * np.sin(2 * phase) + 0.12 * np.sin(3 * phase)
    steam = synth.fft_band(rng.standard_normal(n), 1500.0, 7000.0, slope=2)
    out = out / len(keys) + 0.25 * steam / np.max(np.abs(steam))
    env = synth.adsr(n, gate, 0.05, 0.3, 0.8, 0.3)
    return _normalized(out * env)


def clank(rng, hz, tau=0.35, length=0.8):
    """Struck sheet metal: inharmonic modes of a plate over hz, the high ones dying first, hit by
    a short crack of noise."""
    n = int(length * synth.RATE)
    t = synth.seconds(n)
    out = np.zeros(n)
    for k, (ratio, level) in enumerate(((1.0, 1.0), (2.32, 0.8), (4.25, 0.6), (6.63, 0.45), (9.38, 0.3))):
        out += level * np.sin(2 * np.pi * hz * ratio * t + k) * np.exp(-t / (tau / (1 + 0.7 * k)))
    crack = synth.noise_hit(rng, length, 0.012, 1200.0, 9000.0)
    out = np.tanh(1.6 * (0.6 * out + 0.8 * crack)) * synth.decay(n, 4.0, attack=0.0005)
    out *= np.clip((length - t) / 0.02, 0.0, 1.0)
    return _normalized(out)


def press(rng, length=0.6):
    """A hydraulic press: a low thud and a hiss of air that lets off after it."""
    n = int(length * synth.RATE)
    t = synth.seconds(n)
    thud = np.sin(2 * np.pi * 70.0 * (1.0 + 0.8 * np.exp(-t / 0.03)) * t) * synth.decay(n, 0.09, attack=0.001)
    hiss = synth.fft_band(rng.standard_normal(n), 2500.0, 11000.0, slope=2)
    hiss = hiss / np.max(np.abs(hiss)) * np.clip((t - 0.05) / 0.05, 0.0, 1.0) * np.exp(-np.maximum(t - 0.1, 0) / 0.15)
    out = thud + 0.35 * hiss
    out *= np.clip((length - t) / 0.02, 0.0, 1.0)
    return _normalized(out)


def type_key(rng, heavy=False):
    """A typewriter key striking the platen: a hard click and a small wooden knock (heavier for
    the space bar)."""
    n = int(0.09 * synth.RATE)
    t = synth.seconds(n)
    click = synth.noise_hit(rng, 0.09, 0.004 if not heavy else 0.007, 1800.0, 9500.0, attack=0.0002)
    knock = np.sin(2 * np.pi * (260.0 if not heavy else 170.0) * t) * synth.decay(n, 0.018, attack=0.0003)
    return _normalized(click + (0.5 if not heavy else 0.8) * knock)


def carriage_bell(length=1.2):
    """The little bell at the end of a line: a bright ping with an inharmonic ring."""
    n = int(length * synth.RATE)
    t = synth.seconds(n)
    out = np.sin(2 * np.pi * 2093.0 * t) + 0.4 * np.sin(2 * np.pi * 5652.0 * t) * np.exp(-t / 0.08)
    return _normalized(out * synth.decay(n, 0.45, attack=0.0005))


def carriage_return(rng, length=0.45):
    """The carriage thrown back: a ratchet of quick clicks, slowing, over the slide's rattle."""
    n = int(length * synth.RATE)
    t = synth.seconds(n)
    out = np.zeros(n)
    tick = synth.noise_hit(rng, 0.02, 0.002, 2500.0, 9000.0, attack=0.0002)
    for i in range(14):
        start = int((0.008 + 0.012 * i + 0.0009 * i * i) * synth.RATE)
        if start + tick.shape[0] < n:
            out[start:start + tick.shape[0]] += tick * (1.0 - 0.04 * i)
    slide = synth.fft_band(rng.standard_normal(n), 600.0, 4000.0, slope=2)
    out += 0.2 * slide / np.max(np.abs(slide)) * np.exp(-t / 0.12)
    out *= np.clip((length - t) / 0.02, 0.0, 1.0)
    return _normalized(out)


def laser(n, from_hz, to_hz, sweep, index=2.5, tau=None):
    """A laser: an FM tone whose pitch glides from from_hz to to_hz (exponentially, most of the way
    within sweep seconds), its brightness falling with it; rings for n samples, or decays with
    tau seconds when given."""
    t = synth.seconds(n)
    hz = to_hz * (from_hz / to_hz) ** np.exp(-t / sweep)
    carrier = 2 * np.pi * np.cumsum(hz) / synth.RATE
    brightness = index * (0.3 + 0.7 * np.exp(-t / (2 * sweep)))
    tone = np.sin(carrier + brightness * np.sin(1.5 * carrier))
    env = synth.decay(n, tau, attack=0.001) if tau else np.ones(n)
    env *= np.clip((n - np.arange(n)) / (0.02 * synth.RATE), 0.0, 1.0) * np.minimum(1.0, t / 0.001)
    return _normalized(tone * env)
