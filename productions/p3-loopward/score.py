"""The music of "murrel - loopward": a progressive house / deep techno track at 128 beats per minute
in F minor, built on a chord-stab loop that turns against the bar and opens and closes as it goes.

A plain stream: one show beat is a quarter note (0.46875 s), a bar is 4 beats, a phrase 32 or 64.
compose() lays out every note of the parts and render() plays exactly those.

The loop: a four-note chord stab every three sixteenths (0.75 beats), so it lands on a different
part of the beat each time and comes back round every 4 bars (16 beats), where the chord changes:
F minor 9, D flat major 9, E flat 6/9, C minor 7. Its lowpass follows the arrangement and a slow
sweep of 32 beats. From the second main part a five-step arpeggio (one step per half beat) turns
against both.

Arrangement (show beats):
    0-64      intro: a soft kick on every beat from 0 (firmer from 32), the loop dark on F minor,
              slowly opening; off-beat hats from 32, a rim shot on the last sixteenth of every bar
              from 48
    64-128    build-up, its groove and bass held back under the drop: the rolling bass and the chord
              changes from 64, claps on 1 and 3 (the second and fourth beat of each bar) from 64,
              sixteenth hats from 96, snare roll and riser 112-127, the kick stops at 120; silence
              127-128
    128-192   main part: impact and crash at 128 (big hit), the full groove (kick, claps, off-beat
              open hats, sixteenth hats, rim), bass, the loop open and sweeping; crash at 160, a
              snare fill 188-192
    192-224   break: downlifter at 192, kick and bass out; pads, the loop dark with long echoes;
              kick back at 208 with a snare roll and riser 208-223; silence 223-224
    224-288   second main part: impact and crash at 224 (big hit), the full groove, pads, the loop
              wide open, the five-step arpeggio; crash at 256, a snare fill 284-288
    288-320   outro: crash at 288, bass and claps out at 304, pads 304-312, the kick to 312 (last at
              311), the loop closes; a last F minor 9 stab and pad at 312 ring out, faded
              away over 314-319
"""
import numpy as np

from tools.music import synth
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length

TITLE = "murrel - loopward"
BPM = 128.0
LENGTH_BEATS = 320
STREAM = "data/music/Zandrik_-_Loopward.mp3"

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
BAR = 4
CHORD_BEATS = 16
LOOP_STEP = 0.75
ARP_STEP = 0.5

KICK, RIM, SNARE, CLAP, HAT, OPEN_HAT, CRASH = 36, 37, 38, 39, 42, 46, 49
IMPACT, DOWNLIFTER, RISER = 24, 48, 60

BUILD_UP, MAIN_1, BREAK, MAIN_2, OUTRO = 64, 128, 192, 224, 288
LAST_STAB = 312
# The build-up's kick, claps and bass play this much softer (and the bass darker) than the main
# parts, so that the drop lifts over it.
BUILD_LEVEL = 0.5
# The whole mix, tails included, stops for the last beat before each main part.
SILENCES = ((127, 128), (223, 224))

CHORDS = (
    (56, 60, 63, 67),  # F minor 9 without its root: A flat C E flat G
    (53, 56, 60, 63),  # D flat major 9: F A flat C E flat
    (55, 58, 60, 65),  # E flat 6/9: G B flat C F
    (55, 58, 60, 63),  # C minor 7: G B flat C E flat
)
ROOTS = (41, 37, 39, 36)  # F2, D flat 2, E flat 2, C2
# The arpeggio's path through a chord, an octave up: five steps against a bar of eight.
ARP_PATH = (0, 2, 1, 3, 2)


def chord_index(beat):
    """F minor only until the chords start turning at the build-up."""
    return 0 if beat < BUILD_UP else int((beat - BUILD_UP) // CHORD_BEATS) % len(CHORDS)


def in_silence(beat):
    return any(start <= beat < end for start, end in SILENCES)


# --- Composition -------------------------------------------------------------------------------

def loop_beats(start, end):
    """The loop's steps from start (on a chord change) to end: every 0.75 beats, from the top again
    at every chord change."""
    beats = []
    for cycle in range(start, end, CHORD_BEATS):
        beats += [b for b in np.arange(cycle, min(cycle + CHORD_BEATS, end), LOOP_STEP)]
    return [float(b) for b in beats]


def roll(start, end):
    """Snares every beat, then every half, then every quarter beat, rising."""
    span = end - start
    beats = list(np.arange(start, start + span / 2, 1.0)) + list(np.arange(start + span / 2, start + 3 * span / 4, 0.5)) + \
        list(np.arange(start + 3 * span / 4, end, 0.25))
    return [(float(b), SNARE, int(50 + 70 * (b - start) / span)) for b in beats]


def fill(start):
    """Four beats of sixteenth snares that swell into the next phrase."""
    return [(start + s, SNARE, int(60 + 60 * s / 4)) for s in np.arange(0.0, 4.0, 0.25)]


def groove(start, end, claps=True, open_hats=True, sixteenths=True, level=1.0):
    """The four-to-the-floor pattern; level scales every velocity (the build-up holds it back)."""
    hits = []
    for beat in range(start, end):
        hits.append((beat, KICK, 120 if beat % BAR == 0 else 110))
        if claps and beat % 2 == 1:
            hits.append((beat, CLAP, 112))
        if open_hats:
            hits.append((beat + 0.5, OPEN_HAT, 84))
        if sixteenths:
            hits += [(beat + s, HAT, v) for s, v in ((0.0, 52), (0.25, 70), (0.75, 60))]
    return [(b, k, int(round(v * level))) for b, k, v in hits]


def drum_hits():
    hits = [(b, KICK, 76 if b < 32 else 92) for b in range(0, BUILD_UP)]
    hits += [(b + 0.5, OPEN_HAT, 56 + 20 * (b >= 48)) for b in range(32, BUILD_UP)]
    hits += [(b, HAT, 60) for b in np.arange(32, BUILD_UP, 1.0) + 0.75 if (b // 2) % 2]
    hits += groove(BUILD_UP, 96, sixteenths=False, level=BUILD_LEVEL) + groove(96, 120, level=BUILD_LEVEL)
    hits += [(b + 0.5, OPEN_HAT, 70) for b in range(120, 127)] + roll(112, 127)
    hits += groove(MAIN_1, BREAK - 4) + fill(BREAK - 4) + [(b, KICK, 118) for b in range(BREAK - 4, BREAK)]
    hits += [(b, KICK, 96 + 2 * (b - 208)) for b in range(208, 223)] + roll(208, 223)
    hits += groove(MAIN_2, OUTRO - 4) + fill(OUTRO - 4) + [(b, KICK, 118) for b in range(OUTRO - 4, OUTRO)]
    hits += groove(OUTRO, 304) + groove(304, LAST_STAB, claps=False, sixteenths=False)
    # The rim closes every bar the groove plays, from late in the intro.
    for bar in range(48, LAST_STAB, BAR):
        if not (120 <= bar < MAIN_1 or BREAK <= bar < MAIN_2):
            hits.append((bar + 3.75, RIM, 76))
    hits += [(b, CRASH, 110) for b in (MAIN_1, 160, MAIN_2, 256, OUTRO)]
    return sorted((float(b), k, v) for b, k, v in hits if not in_silence(b))


def bass_notes():
    """The rolling bass: three sixteenths after every kick, the last an octave up on odd beats;
    in the break one long root per chord from 208."""
    notes = []
    for start, end in ((BUILD_UP, 127), (MAIN_1, BREAK), (MAIN_2, 304)):
        for beat in range(start, end):
            r = ROOTS[chord_index(beat)]
            level = BUILD_LEVEL if start == BUILD_UP else 1.0
            for s, key, velocity in ((0.25, r, 70), (0.5, r, 115), (0.75, r + 12 if beat % 2 else r, 85)):
                if beat + s < end:
                    notes.append((beat + s, beat + s + 0.2, key, int(round(velocity * level))))
    for beat in range(208, 223, 4):
        notes.append((beat, min(beat + 3.5, 222.75), ROOTS[chord_index(beat)], 90))
    return notes


def compose():
    """The parts: drums, bass, the loop's stabs, pads, the arpeggio and the effects."""
    drums, bass, loop, pads, arp, fx = (Track(n) for n in ("Drums", "Bass", "Loop", "Pads", "Arp", "FX"))
    for beat, key, velocity in drum_hits():
        drums.note(beat, beat + 0.25, key, velocity)
    for start, end, key, velocity in bass_notes():
        bass.note(start, end, key, velocity)
    for beat in loop_beats(0, LAST_STAB):
        if in_silence(beat) or 123 <= beat < 127:
            continue
        accent = 100 if abs(beat - round(beat)) < 1e-9 else 84
        for key in CHORDS[chord_index(beat)]:
            loop.note(beat, beat + 0.3, key, accent)
    for key in CHORDS[0]:
        loop.note(LAST_STAB, LAST_STAB + 1.0, key, 110)
    for start, end in ((BREAK, 223), (MAIN_2, OUTRO), (304, LAST_STAB)):
        for beat in range(start, end, CHORD_BEATS):
            for key in CHORDS[chord_index(beat)]:
                pads.note(beat, min(beat + CHORD_BEATS, end) - 0.25, key - 12, 80)
    for key in CHORDS[0]:
        pads.note(LAST_STAB, 318, key - 12, 80)
    for i, beat in enumerate(np.arange(MAIN_2, OUTRO, ARP_STEP)):
        key = CHORDS[chord_index(beat)][ARP_PATH[i % len(ARP_PATH)]] + 12
        arp.note(float(beat), float(beat) + 0.4, key, 90 if i % len(ARP_PATH) == 0 else 72)
    for beat in (MAIN_1, MAIN_2):
        fx.note(beat, beat + 4, IMPACT, 127)
    fx.note(BREAK, BREAK + 8, DOWNLIFTER, 110)
    for start, end in ((112, 127), (208, 223)):
        fx.note(start, end, RISER, 100)
    return [drums, bass, loop, pads, arp, fx]


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


def loop_cutoff(beat):
    """The loop's lowpass in Hz: dark in the intro, opening through the build-up, sweeping in the
    main parts, dark in the break, closing in the outro."""
    sweep = np.sin(2 * np.pi * beat / 32.0)
    if beat < BUILD_UP:
        return 260.0 * 2 ** (1.6 * beat / BUILD_UP + 0.3 * sweep)
    if beat < MAIN_1:
        return 700.0 * 2 ** (2.0 * (beat - BUILD_UP) / (MAIN_1 - BUILD_UP))
    if beat < BREAK:
        return 1900.0 * 2 ** (0.8 * sweep)
    if beat < MAIN_2:
        return 450.0 * 2 ** (0.4 * sweep)
    if beat < OUTRO:
        return 2600.0 * 2 ** (0.7 * sweep)
    return 2600.0 * 2 ** (-3.0 * (beat - OUTRO) / (LAST_STAB - OUTRO))


def quantized(hz, steps_per_octave=6):
    """Cutoffs a sixth of an octave apart: stabs of one chord and step share a rendered sound."""
    return float(100.0 * 2 ** (round(steps_per_octave * np.log2(hz / 100.0)) / steps_per_octave))


def stab(keys, cutoff, length):
    """Two slightly detuned resonant saws per key, the filter snapping shut from four times the
    cutoff: the loop's short, plucky chord."""
    n = int(length * synth.RATE)
    t = synth.seconds(n)
    sweep = cutoff * (1.0 + 3.0 * np.exp(-t / 0.03))
    out = np.zeros((n, 2))
    for key in keys:
        for side, cents in ((0, -6.0), (1, 6.0)):
            hz = np.full(n, synth.key_to_hz(key) * 2 ** (cents / 1200.0))
            out[:, side] += synth.resonant_saw(hz, sweep, 3.0, harmonics=40)
    return out * (synth.decay(n, 0.13, attack=0.002) / len(keys))[:, None]


def render_loop(loop, mix):
    sounds = {}
    stabs = {}
    for start, _, key, velocity in loop.notes:
        stabs.setdefault((start, velocity), []).append(key)
    for (start, velocity), keys in sorted(stabs.items()):
        last = start >= LAST_STAB
        cutoff = quantized(loop_cutoff(start))
        signature = (tuple(keys), cutoff, last)
        if signature not in sounds:
            sounds[signature] = stab(keys, cutoff, 1.6 if last else 0.45)
        dark = BREAK <= start < MAIN_2
        echo = 0.6 if dark or last else 0.3
        mix.add(sounds[signature] * (1.4 * velocity / 127.0), at(start), reverb=0.25, echo=echo, ducked=True)


def render_drums(drums, rng, mix):
    kick_sound = synth.kick(length=0.5, start_hz=150.0, end_hz=45.0, sweep=0.04, tau=0.2, drive=2.0)
    rim_sound = synth.noise_hit(rng, 0.05, 0.012, 1500.0, 6000.0) * 0.6 + \
        np.sin(2 * np.pi * 820.0 * synth.seconds(int(0.05 * synth.RATE))) * synth.decay(int(0.05 * synth.RATE), 0.01)
    snares = [synth.snare(rng, tone_hz=200.0) for _ in range(3)]
    claps = [synth.clap(rng) for _ in range(2)]
    closed = [synth.hat(rng) for _ in range(4)]
    open_sound = synth.noise_hit(rng, 0.22, 0.06, 7000.0, 15000.0)
    crash_sound = synth.crash(rng, length=3.0)
    for i, (start, _, key, velocity) in enumerate(sorted(drums.notes)):
        gain = velocity / 127.0
        if key == KICK:
            mix.add(kick_sound * (0.7 * gain), at(start))
        elif key == RIM:
            mix.add(rim_sound * (0.22 * gain), at(start), echo=0.4, position=-0.3)
        elif key == SNARE:
            mix.add(snares[i % 3] * (0.4 * gain), at(start), reverb=0.3, position=0.05)
        elif key == CLAP:
            mix.add(claps[i % 2] * (0.42 * gain), at(start), reverb=0.3, position=-0.05)
        elif key == HAT:
            mix.add(closed[i % 4] * (0.4 * gain), at(start), position=0.35 if i % 2 else 0.2)
        elif key == OPEN_HAT:
            mix.add(open_sound * (0.3 * gain), at(start), reverb=0.1, position=-0.2, ducked=True)
        else:
            mix.add(crash_sound * (0.22 * gain), at(start), reverb=0.4)


def render_bass(bass, mix):
    """A resonant saw whose filter snaps shut on every note, over a sine sub, pushed under the
    kick; the break's long roots are the sub alone with a slow filter swell."""
    duck = synth.sidechain(mix.n, mix.kicks, 0.6, 0.08).astype(np.float32)
    sounds = {}
    for start, end, key, velocity in bass.notes:
        gate = at(end) - at(start)
        signature = (key, gate, velocity)
        if signature not in sounds:
            n = gate + int(0.02 * synth.RATE)
            t = synth.seconds(n)
            hz = synth.key_to_hz(key)
            env = np.minimum(1.0, t / 0.003) * np.clip((n - np.arange(n)) / (0.02 * synth.RATE), 0.0, 1.0)
            cutoff = 180.0 * (1.0 + 5.0 * velocity / 127.0 * np.exp(-t / 0.04))
            if gate > synth.RATE:
                cutoff = 140.0 + 260.0 * np.sin(np.pi * np.minimum(1.0, t / (gate / synth.RATE))) ** 2
            saw = synth.resonant_saw(np.full(n, hz), cutoff, 2.5)
            sub = np.sin(2 * np.pi * synth.key_to_hz(key if key < 40 else key - 12) * t)
            sounds[signature] = np.tanh(1.5 * (0.6 * saw + 0.7 * sub)) * env * (velocity / 127.0)
        mix.add(sounds[signature] * 0.53, at(start), ducked=duck)


def pad_voice(keys, length, gate):
    """Detuned saws, three per key, spread across the sides, under a dark lowpass and a slow swell."""
    table = synth.saw_table(40)
    t = synth.seconds(length)
    out = np.zeros((length, 2))
    for i, key in enumerate(keys):
        for j, (cents, side) in enumerate(((-9.0, 0), (0.0, 1), (9.0, 0), (4.0, 1))):
            phase = synth.phase_from_hz(np.full(length, synth.key_to_hz(key) * 2 ** (cents / 1200.0)),
                                        start_phase=0.23 * i + 0.37 * j)
            out[:, side] += synth.read_table(table, phase)
    out = synth.band(out, 120.0, 1400.0, slope=2)
    wobble = 1.0 + 0.15 * np.sin(2 * np.pi * t / 3.75)
    return out * (synth.adsr(length, gate, 2.0, 1.0, 0.8, 2.5) * wobble)[:, None] / (2 * len(keys))


def render_pads(pads, mix):
    chords = {}
    for start, end, key, _ in pads.notes:
        chords.setdefault((start, end), []).append(key)
    sounds = {}
    for (start, end), keys in sorted(chords.items()):
        gate = at(end) - at(start)
        signature = (tuple(keys), gate)
        if signature not in sounds:
            sounds[signature] = pad_voice(keys, gate + int(2.5 * synth.RATE), gate)
        mix.add(sounds[signature] * 1.0, at(start), reverb=0.5, ducked=True)


def render_arp(arp, mix):
    sounds = {}
    for i, (start, end, key, velocity) in enumerate(arp.notes):
        if key not in sounds:
            n = int(0.5 * synth.RATE)
            t = synth.seconds(n)
            hz = np.full(n, synth.key_to_hz(key))
            tone = synth.resonant_saw(hz, 600.0 + 3400.0 * np.exp(-t / 0.05), 4.0, odd_only=True)
            sounds[key] = tone * synth.decay(n, 0.11, attack=0.001)
        mix.add(sounds[key] * (0.36 * velocity / 127.0), at(start), reverb=0.3, echo=0.55, ducked=True,
                position=-0.45 if i % 2 else 0.45)


def render_fx(fx, rng, mix):
    boom = synth.boom(length=2.2, hz=44.0)
    crash_sound = synth.crash(rng, length=3.5)
    for start, end, key, _ in fx.notes:
        n = at(end) - at(start)
        if key == IMPACT:
            mix.add(boom * 0.7, at(start))
            mix.add(crash_sound * 0.15, at(start), reverb=0.7)
        elif key == DOWNLIFTER:
            fall = synth.swept_noise(rng, n, 9000.0, 250.0, shape=0.5) * synth.decay(n, 1.2, 0.004)[:, None]
            mix.add(fall * 0.12, at(start), reverb=0.6)
        else:
            x = np.linspace(0.0, 1.0, n)
            rise = synth.swept_noise(rng, n, 400.0, 10000.0, shape=1.6) * (x ** 2)[:, None]
            mix.add(rise * 0.12, at(start), reverb=0.4, echo=0.2)


def render(tracks, seconds=None):
    """The stereo mix of the composed parts, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    drums, bass, loop, pads, arp, fx = (track.before(n / SAMPLES_PER_BEAT) for track in tracks)
    rng = np.random.default_rng(20250128)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, key, _ in drums.notes if key == KICK], 0.45, 0.12)
    render_drums(drums, rng, mix)
    render_bass(bass, mix)
    render_loop(loop, mix)
    render_pads(pads, mix)
    render_arp(arp, mix)
    render_fx(fx, rng, mix)
    mix.return_sends(rng, at(LOOP_STEP), 0.42, echo_dry=0.45, echo_room=0.2, room_gain=0.35, length=3.0,
                     decay_s=2.4)
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    mix.fade_out(at(314), at(319))
    return mix.dry
