"""The music of "Go Live": an acid track at 75 beats per minute that plays with a double-time
feel (a kick every half beat, a bass-line step every eighth of a beat), in A minor.

This module is the one source of the audio and of the note data: compose() writes every note into
the MIDI tracks, and render() plays exactly those notes. All times are beats of the show's clock
(0.8 s each); one bass step is 1/8 beat, the grid of the sync tracker's rows.

Arrangement (beats):
    0-32     intro: pads, a half-time kick on every beat; clap on odd beats from 17, open hat from 24.5,
             the bass line enters closed at 16
    32-64    groove: the kick doubles, clap on b+0.5, open hat on b+0.25/b+0.75, the filter opens
    64-96    build-up: closed hats, a riser from 80, the kick stops at 88 for a clap roll; its body
             held 2.8 dB down, the roll climbing back to full level; silence from 95.5
    96-164   drop 1, under the red saucers' fire: every part, laser zaps 96-98.75 and 163.5-163.875
    164-228  break: pads with the arpeggio from 164, soft open hats from 180, a half-time kick and
             the closed bass line from 196
    228-292  second build: the groove returns at 228, closed hats from 236, riser from 268, clap roll
             from 276; silence from 291.5
    292-348  drop 2, under the blue saucer: square-wave bass line, a triple laser zap every 4 beats
    348-388  outro: impact at 348, the bass line closes until 364, half-time kick to 372, a last
             chord at 372 held to 386, the mix fading with the picture from 380 until it is dark
             at 387.5
"""
import numpy as np

from tools.music import arrangement, midi_writer, synth
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length

TITLE = "Go Live"
BPM = 75.0
LENGTH_BEATS = 388
STREAM = "data/music/glimt_2022_acid.mp3"
NOTES = "data/music/glimt_2022_acid.mid"

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
STEP = 0.125
RELEASE_GAP = 1 / 32
# The mix keeps its own peaks in check (the glue below): the limiter takes only the loudest 1 dB.
DRIVE_DB = 1.0
# Hats, cymbals and a bright acid line come back from the encoder with more overshoot.
CEILING_DB = -2.6
# Where the glue's soft clip bends: about the level of the mix's loudest thousandth in the drops.
GLUE_KNEE = 0.65
# The whole mix, tails included, stops for half a beat before each drop.
SILENCES = ((95.5, 96), (291.5, 292))
# The body of the first build-up sits this far below the drop it leads to, and the roll climbs back
# to full level (beats: held down from, until, back at full; dB): at full level the drop would land
# no louder than the build.
BUILD_DIP = (64.0, 88.0, 95.5, -2.8)

# Drums (note track 0): the first three keys in order of first use light the three glow blobs,
# the second (the clap) also the cube formation.
KICK, CLAP, OPEN_HAT = 36, 39, 46
CLOSED_HAT = 42
IMPACT, CRASH, RISER = 24, 49, 60
ZAPS = (88, 84, 79)
CUTOFF_CC = 74

# i - VI - III - VII, one chord per 8 beats.
CHORDS = (
    (57, 60, 64, 67),  # A minor 7
    (53, 57, 60, 64),  # F major 7
    (55, 60, 64, 71),  # C major 7 over G
    (55, 59, 62, 64),  # G 6
)
CHORD_ROOTS = (0, -4, 3, -2)
LAST_CHORD = (57, 60, 64, 71)  # A minor add 9
# The last chord is held until its release ends with the song; the mix fades with the picture,
# which is dark from 387.5.
LAST_CHORD_SPAN = (372.0, 386.0)
FADE_OUT = (380.0, 387.5)

# Bass-line patterns: 16 steps of (semitones above A1 or None for a rest, accent, slide).
PATTERNS = {
    "A": [(0, 1, 0), (0, 0, 0), (12, 0, 1), (0, 0, 0), None, (3, 0, 0), (0, 1, 0), (7, 0, 1),
          (5, 0, 0), (0, 0, 0), (12, 1, 0), None, (-2, 0, 0), (0, 0, 1), (3, 0, 0), (7, 1, 0)],
    "B": [(0, 1, 0), (12, 0, 0), (0, 0, 0), (10, 0, 1), (12, 0, 0), None, (0, 1, 0), (3, 0, 0),
          (0, 0, 1), (15, 1, 0), (12, 0, 0), (0, 0, 0), None, (7, 1, 1), (5, 0, 0), (3, 0, 0)],
    "C": [(0, 1, 0), (0, 0, 1), (12, 0, 0), (0, 1, 0), (0, 0, 0), (19, 1, 0), (0, 0, 1), (12, 0, 0),
          (0, 1, 0), (10, 0, 0), (0, 0, 1), (15, 1, 0), (0, 0, 0), (12, 0, 1), (24, 1, 0), (12, 0, 0)],
    "D": [(0, 1, 1), (12, 0, 0), (0, 0, 0), (12, 1, 0), (24, 0, 1), (12, 0, 0), (0, 1, 0), None,
          (15, 1, 1), (12, 0, 0), (0, 0, 0), (3, 1, 0), (0, 0, 1), (7, 0, 0), (19, 1, 0), (12, 0, 0)],
}
BASS_ROOT = 33  # A1

# Bass sections: (start, end, patterns cycling per 2 beats, wave, cutoff control (start, end) or a
# swing (centre, depth, period in beats)).
BASS = (
    (16, 32, "AA", "saw", ("ramp", 6, 18)),
    (32, 64, "AAAB", "saw", ("ramp", 18, 56)),
    (64, 95.5, "ABAB", "saw", ("ramp", 56, 124)),
    (96, 163, "ABACABAB", "saw", ("swing", 92, 30, 16)),
    (196, 228, "AA", "saw", ("ramp", 10, 42)),
    (228, 260, "AAAB", "saw", ("ramp", 42, 76)),
    (260, 291.5, "ABAB", "saw", ("ramp", 76, 127)),
    (292, 348, "CDCD", "square", ("swing", 100, 27, 8)),
    (348, 364, "AB", "saw", ("ramp", 96, 4)),
)


def beat_range(start, end, step, offset=0.0):
    return [b + offset for b in np.arange(start, end, step)]


def rolls(start):
    """A clap roll over the 8 beats from start up to half a beat before the drop."""
    return beat_range(start, start + 4, 0.5) + beat_range(start + 4, start + 6, 0.25) + \
        beat_range(start + 6, start + 7.5, 0.125)


def drum_parts():
    """Drums by key: beats of every hit."""
    kick = beat_range(0, 32, 1) + beat_range(32, 88, 0.5) + beat_range(96, 163, 0.5) + \
        beat_range(196, 228, 1) + beat_range(228, 276, 0.5) + beat_range(292, 364, 0.5) + \
        beat_range(364, 372, 1) + [372]
    clap = beat_range(17, 32, 2) + beat_range(32, 88, 1, 0.5) + rolls(88) + beat_range(96, 163, 1, 0.5) + \
        beat_range(197, 228, 2) + beat_range(228, 276, 1, 0.5) + rolls(284) + beat_range(292, 364, 1, 0.5)
    offbeats = lambda a, b: sorted(beat_range(a, b, 1, 0.25) + beat_range(a, b, 1, 0.75))
    open_hat = beat_range(24, 32, 1, 0.5) + offbeats(32, 88) + offbeats(96, 163) + beat_range(180, 228, 1, 0.5) + \
        offbeats(228, 276) + offbeats(292, 364)
    sixteenths = lambda a, b: [x for x in beat_range(a, b, STEP) if (x % 0.5) != 0.25]
    closed_hat = sixteenths(48, 88) + sixteenths(96, 163) + sixteenths(236, 276) + sixteenths(292, 356)
    return {KICK: kick, CLAP: clap, OPEN_HAT: open_hat, CLOSED_HAT: closed_hat}


def roll_velocity(beat):
    for start in (88, 284):
        if start <= beat < start + 8:
            return int(60 + 60 * (beat - start) / 7.5)
    return 100


def chord_at(beat):
    return CHORDS[int(beat // 8) % 4]


def pad_chords():
    """(start, end, keys): a chord every 8 beats, cut before the drops, the last one from 372."""
    spans = [(0, 95.5), (96, 291.5), (292, 372)]
    chords = []
    for start, end in spans:
        b = start
        while b < end:
            following = min((b // 8 + 1) * 8, end)
            chords.append((float(b), float(following), chord_at(b)))
            b = following
    chords.append((*LAST_CHORD_SPAN, LAST_CHORD))
    return chords


def cutoff_value(shape, beat, start, end):
    if shape[0] == "ramp":
        return shape[1] + (shape[2] - shape[1]) * (beat - start) / (end - start)
    _, centre, depth, period = shape
    return centre + depth * np.sin(2 * np.pi * (beat - start) / period)


def bass_notes():
    """(start, end, key, accent) for every step that sounds; a slide holds the note into the next."""
    notes = []
    for start, end, patterns, _, _ in BASS:
        for i, bar in enumerate(np.arange(start, end, 2)):
            pattern = PATTERNS[patterns[i % len(patterns)]]
            root = CHORD_ROOTS[int(bar // 8) % 4]
            for step, entry in enumerate(pattern):
                beat = bar + step * STEP
                if entry is None or beat >= end:
                    continue
                offset, accent, slide = entry
                length = STEP if slide and beat + STEP < end else STEP / 2
                notes.append((float(beat), float(beat + length), BASS_ROOT + root + offset, bool(accent)))
    return notes


def bass_controls():
    """The cutoff knob as controller 74, every half beat through each bass section."""
    controls = []
    for start, end, _, _, shape in BASS:
        for beat in np.arange(start, end, 0.5):
            value = cutoff_value(shape, beat, start, end)
            controls.append((float(beat), int(np.clip(round(value), 1, 127))))
    return controls


def zap_beats():
    """The saucers' lasers: a burst at the first drop, a roll into the break, the blue triples."""
    zaps = [(b, ZAPS[i % 3]) for i, b in enumerate(beat_range(96, 99, 0.25))]
    zaps += [(b, ZAPS[0]) for b in beat_range(163.5, 164, 0.125)]
    for d in range(292, 348, 4):
        zaps += [(d + 0.25 * i, ZAPS[i]) for i in range(3)]
    return zaps


def compose():
    """Every track of the note data, in the order of the MIDI file."""
    drums, bass, pads, hats, fx = (Track(n) for n in ("Drums", "Acid", "Pads", "Hats", "FX"))
    parts = drum_parts()
    for key in (KICK, CLAP, OPEN_HAT):
        for beat in parts[key]:
            velocity = roll_velocity(beat) if key == CLAP else (112 if key == KICK else 90)
            drums.note(beat, beat + 1 / 16, key, velocity)
    for beat in parts[CLOSED_HAT]:
        hats.note(beat, beat + 1 / 16, CLOSED_HAT, 100 if beat % 0.5 == 0 else 70)
    for start, end, key, accent in bass_notes():
        bass.note(start, end, key, 127 if accent else 90)
    for beat, value in bass_controls():
        bass.control(beat, CUTOFF_CC, value)
    for start, end, keys in pad_chords():
        for key in keys:
            # Released a little before the next chord: a key struck again on the very beat of its
            # release would not count as held for the arpeggiator.
            pads.note(start, end - RELEASE_GAP, key, 80)
    for beat in (96, 164, 292, 348, 372):
        fx.note(beat, beat + 1, IMPACT, 127)
    for beat in (32, 96, 128, 164, 228, 292, 320, 348):
        fx.note(beat, beat + 1, CRASH, 110)
    for start, end in ((80, 95.5), (268, 291.5)):
        fx.note(start, end, RISER, 100)
    for beat, key in zap_beats():
        fx.note(beat, beat + 1 / 16, key, 120)
    return [drums, bass, pads, hats, fx]


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


KICK_LEVEL, CLAP_LEVEL, OPEN_HAT_LEVEL, CLOSED_HAT_LEVEL = 0.38, 0.5, 0.55, 0.8
BOOM_LEVEL, CRASH_LEVEL = 0.25, 0.3


def render_drums(drums, hats, rng, mix):
    # Short and punchy: at two kicks a beat a long boom would fill the low end on its own.
    kick_sound = synth.kick(length=0.3, start_hz=200.0, end_hz=50.0, sweep=0.03, tau=0.09, drive=2.6)
    clap_sounds = [synth.clap(rng) for _ in range(4)]
    # Hats with a little sizzle under their air, so they tick through the acid line.
    open_sound = synth.noise_hit(rng, 0.32, 0.09, 5500.0, 17000.0)
    closed_sounds = [synth.noise_hit(rng, 0.08, 0.02, 6000.0, 18000.0) for _ in range(4)]
    for i, (start, _, key, velocity) in enumerate(sorted(drums.notes)):
        gain = velocity / 127.0
        if key == KICK:
            mix.add(kick_sound * (KICK_LEVEL * gain), at(start))
        elif key == CLAP:
            mix.add(clap_sounds[i % 4] * (CLAP_LEVEL * gain), at(start), reverb=0.6, echo=0.3, position=0.1)
        else:
            mix.add(open_sound * (OPEN_HAT_LEVEL * gain), at(start), reverb=0.1, position=-0.25)
    for i, (start, _, _, velocity) in enumerate(hats.notes):
        level = CLOSED_HAT_LEVEL * velocity / 127.0
        mix.add(closed_sounds[i % 4] * level, at(start), position=0.3 if i % 2 else 0.15)


def bass_segments(notes):
    """Groups notes joined by slides (a note that lasts until the next starts) into segments."""
    segments = []
    for note in sorted(notes):
        last = segments[-1][-1] if segments else None
        if last and abs(last[1] - note[0]) < 1e-9 and last[1] - last[0] >= STEP:
            segments[-1].append(note)
        else:
            segments.append([note])
    return segments


def bass_wave_at(beat):
    for start, end, _, wave, _ in BASS:
        if start <= beat < end:
            return wave
    return "saw"


# The acid line's knob: the cutoff from 150 Hz (closed) over 4.2 octaves to about 2.8 kHz, where
# the envelope's jump takes it to the cap of 7 kHz, whose overtones still fit under the sample rate;
# the resonance grows with the knob and on accents.
ACID_CUTOFF_LOW, ACID_CUTOFF_OCTAVES, ACID_CUTOFF_TOP = 150.0, 4.2, 7000.0
ACID_ENV, ACID_ENV_ACCENT = 2.0, 4.0
ACID_Q, ACID_Q_KNOB = 4.0, 12.0
ACID_BODY, ACID_DRIVE, ACID_LEVEL, ACID_CLOSED = 0.8, 4.0, 1.7, 0.55


def render_bass(bass, mix, chunk=512):
    """The squelching bass: band-limited saw or square, a resonant filter whose cutoff follows the
    controller and jumps with an envelope at each segment start (higher and shorter on accents),
    then a soft clip. The filter's band-pass rides on its lowpass: it keeps every partial below the
    cutoff at one level and peaks at the resonance, so the sweep is heard, not only the root.
    Segments of similar length are filtered side by side."""
    control_beats = np.array([b for b, _, _ in bass.controls])
    control_values = np.array([v for _, _, v in bass.controls], dtype=np.float64)
    # Saw and square, each with partials up to 160 (for low keys) or 80.
    # The square at the saw's loudness: at one peak it carries about 5 dB more power.
    tables = np.stack([synth.saw_table(160), synth.saw_table(80), 0.6 * synth.square_table(160),
                       0.6 * synth.square_table(80)])
    tail = int(0.04 * synth.RATE)
    segments = bass_segments([(s, e, k, v == 127) for s, e, k, v in bass.notes])
    segments.sort(key=lambda seg: at(seg[-1][1]) - at(seg[0][0]))
    duck = (0.5 * synth.sidechain(mix.n, mix.kicks, 0.5, 0.08)).astype(np.float32)
    for first in range(0, len(segments), chunk):
        group = segments[first:first + chunk]
        length = max(at(seg[-1][1]) - at(seg[0][0]) for seg in group) + tail
        t = synth.seconds(length)[:, None]
        origins = [at(seg[0][0]) for seg in group]
        gates = np.array([at(seg[-1][1]) - o for seg, o in zip(group, origins)])[None, :]
        accents = np.array([seg[0][3] for seg in group])[None, :]
        knobs = np.interp([seg[0][0] for seg in group], control_beats, control_values)[None, :]
        waves = np.array([0 if bass_wave_at(seg[0][0]) == "saw" else 2 for seg in group])[None, :]

        hz = np.repeat(synth.key_to_hz([seg[0][2] for seg in group])[None, :], length, axis=0)
        for v, seg in enumerate(group):
            for s, _, key, _ in seg[1:]:
                begin = at(s) - origins[v]
                glide = np.exp(-np.arange(length - begin) / (0.03 * synth.RATE))
                hz[begin:, v] = synth.key_to_hz(key) + (hz[begin - 1, v] - synth.key_to_hz(key)) * glide
        amp = np.minimum(1.0, t / 0.002) * np.clip(1.0 - (t - gates / synth.RATE) / 0.006, 0.0, 1.0)
        # Louder as the filter opens: the sweep into a drop grows as well as brightens.
        amp *= np.where(accents, 1.0, 0.72) * (ACID_CLOSED + (1.0 - ACID_CLOSED) * knobs / 127.0)
        env_mod = np.where(accents, ACID_ENV_ACCENT, ACID_ENV)
        env_tau = np.where(accents, 0.12, 0.2)
        cutoff = np.minimum(ACID_CUTOFF_LOW * 2.0 ** (knobs / 127.0 * ACID_CUTOFF_OCTAVES) *
                            (1.0 + env_mod * np.exp(-t / env_tau)), ACID_CUTOFF_TOP)
        q = np.broadcast_to(ACID_Q + ACID_Q_KNOB * knobs / 127.0 + np.where(accents, 4.0, 0.0),
                            (length, len(group)))
        osc = read_tables(tables, waves + (hz >= 110.0), synth.phase_from_hz(hz))
        low, peak = synth.svf_voices(osc, cutoff, q)
        # Driven hard, as into a distortion box, at a level that does not grow with the resonance:
        # the zap at each cycle of the saw is flattened into a dense, loud line.
        squelch = synth.saturate((ACID_BODY * low + peak) / np.sqrt(q), ACID_DRIVE) * amp
        # Thinned below 100 Hz: the kick owns the sub, the line lives in its resonance.
        voiced = np.ascontiguousarray(synth.band(squelch, 100.0, None, slope=2).T)
        for v, origin in enumerate(origins):
            mix.add(voiced[v] * ACID_LEVEL, origin, reverb=0.08, echo=0.12, ducked=duck)


def read_tables(tables, which, phase):
    """read_table with a table chosen per sample from a stack of tables."""
    position = phase * synth.TABLE_SIZE
    index = np.floor(position).astype(np.int64)
    frac = position - index
    index %= synth.TABLE_SIZE
    upper = (index + 1) % synth.TABLE_SIZE
    return tables[which, index] + frac * (tables[which, upper] - tables[which, index])


def pad_voice(keys, length_samples, gate_samples, brightness):
    """A chord of two detuned saws per key, left and right, with a slow swell and a gentle vibrato."""
    dark = synth.harmonic_table([1.0 / k ** 1.6 for k in range(1, 13)])
    bright = synth.saw_table(40)
    table = dark * (1.0 - brightness) + bright * brightness
    t = synth.seconds(length_samples)
    vibrato = 1.0 + 0.0025 * np.sin(2 * np.pi * 0.3 * t)
    out = np.zeros((length_samples, 2))
    for i, key in enumerate(keys):
        for side, cents in ((0, -9.0), (1, 8.0)):
            hz = synth.key_to_hz(key) * 2 ** (cents / 1200.0) * vibrato
            out[:, side] += synth.read_table(table, synth.phase_from_hz(hz, start_phase=0.13 * i + 0.5 * side))
    env = synth.adsr(length_samples, gate_samples, 1.1, 1.5, 0.75, 1.6)
    return out * env[:, None] / len(keys)


def pad_brightness(beat):
    if 96 <= beat < 164 or 292 <= beat < 348:
        return 0.85
    if 80 <= beat < 96 or 276 <= beat < 292:
        return 0.55
    return 0.25


def render_pads(pads, mix):
    for start, brightness, sound in arrangement.chord_sounds(pads, at, pad_brightness, pad_voice, 1.8):
        level = 0.16 if brightness > 0.8 else (0.3 if 164 <= start < 196 else 0.22)
        mix.add(sound * level, at(start), reverb=0.5, ducked=True)


def render_arp(pads, mix):
    """Plucks that follow the Pads arpeggiator an octave up, in the intro, the break and the end."""
    table = synth.square_table(24) * 0.6 + synth.saw_table(24) * 0.4
    length = int(0.5 * synth.RATE)
    sounds = {}
    for i, (beat, key) in enumerate(arrangement.arp_steps(pads, 0.5)):
        if not (8 <= beat < 32 or 164 <= beat < 228 or 364 <= beat < 380):
            continue
        if key not in sounds:
            hz = np.full(length, synth.key_to_hz(key + 12))
            sounds[key] = synth.read_table(table, synth.phase_from_hz(hz)) * synth.decay(length, 0.11, 0.002)
        level = 0.09 if beat < 164 else (0.15 if beat < 364 else 0.1 * (380 - beat) / 16)
        mix.add(sounds[key] * level, at(beat), reverb=0.6, echo=1.0, ducked=True, position=-0.4 if i % 2 else 0.4)


def render_fx(fx, rng, mix):
    crash_sound = synth.crash(rng)
    boom_sound = synth.boom()
    zaps = {}
    for start, end, key, _ in fx.notes:
        if key == IMPACT:
            mix.add(boom_sound * BOOM_LEVEL, at(start))
        elif key == CRASH:
            mix.add(crash_sound * CRASH_LEVEL, at(start), reverb=0.7)
        elif key == RISER:
            length = at(end) - at(start)
            t = np.linspace(0.0, 1.0, length)
            hz = 55.0 * 2 ** (5.0 * t ** 2)
            saw = synth.saw_table(30)
            tone = sum(synth.read_table(saw, synth.phase_from_hz(hz * d, start_phase=p))
                       for d, p in ((1.0, 0.0), (1.006, 0.3), (0.994, 0.6)))
            hiss = synth.fft_band(rng.standard_normal(length), 2500.0, 12000.0)
            hiss /= np.max(np.abs(hiss))
            mix.add((tone * 0.05 + hiss * 0.08) * t ** 2.5, at(start), reverb=0.6, echo=0.5)
        else:
            if key not in zaps:
                length = int(0.16 * synth.RATE)
                t = synth.seconds(length)
                hz = synth.key_to_hz(key + 12) * np.exp(-t / 0.05) + 180.0
                zaps[key] = synth.read_table(synth.square_table(12), synth.phase_from_hz(hz)) * \
                    synth.decay(length, 0.05, 0.001)
            mix.add(zaps[key] * 0.18, at(start), reverb=1.0, echo=0.5, position={88: -0.6, 84: 0.0, 79: 0.6}[key])


def build_dip():
    """The gain over the whole song that holds the first build-up's body down."""
    start, held, back, db = BUILD_DIP
    gain = np.ones(at(LENGTH_BEATS), dtype=np.float32)
    gain[at(start):at(held)] = 10.0 ** (db / 20.0)
    climb = np.linspace(db, 0.0, at(back) - at(held))
    gain[at(held):at(back)] = 10.0 ** (climb / 20.0)
    return gain


def render(tracks, seconds=None):
    """The stereo mix of the composed tracks, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    drums, bass, pads, hats, fx = (track.before(n / SAMPLES_PER_BEAT) for track in tracks)
    rng = np.random.default_rng(20220601)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, key, _ in drums.notes if key == KICK], 0.6, 0.12)
    render_drums(drums, hats, rng, mix)
    render_bass(bass, mix)
    render_pads(pads, mix)
    render_arp(pads, mix)
    render_fx(fx, rng, mix)
    mix.return_sends(rng, at(0.75), 0.42, echo_dry=0.55, echo_room=0.3, room_gain=0.35 * mix.duck[:, None])
    # Glue: the whole mix through a gentle soft clip that rounds off where kicks land on the acid's
    # accents, so the limiter after it only catches the odd peak.
    mix.dry = (synth.saturate(mix.dry / GLUE_KNEE, 1.0) * GLUE_KNEE).astype(np.float32)
    mix.dry *= build_dip()[:mix.n, None]
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    mix.fade_out(at(FADE_OUT[0]), at(FADE_OUT[1]))
    return mix.dry


def write_notes(path, tracks):
    midi_writer.write(path, BPM, tracks)
