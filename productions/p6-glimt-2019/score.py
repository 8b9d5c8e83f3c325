"""The music of "GLIMT 2019": a bright electro / synthwave-techno track at 130 beats per minute in
E minor, for a show of thousands of cubes forming shapes.

One show beat is a quarter note (0.4615 s), a bar is 4 beats, a phrase 32 or 64. This module is the
one source of the audio and of the note data: compose() writes every note into the MIDI tracks,
whose tempo is 130 quarter notes per minute (no multiplier), and render() plays exactly those notes.

Chords, one per bar from beat 0: E minor 7, C add 9, D add 9, B minor 7. The driving bass plays the
roots in sixteenths (a rest under the kick, the root, its octave, the root again); the arpeggio
steps up and down through the held chord an octave up, one key per sixteenth.

Note tracks, in file order:
    Bass    the driving bass line (roots of the chords and their octaves)
    Drums   kick 36 first and the off-beat open hat 46 second: the cubes read these two (the kick
            pulses the light's ball and pushes the spiral out, the hat flashes the cubes); then the
            gated snare-clap 39, closed hat 42, roll snare 38 and crash 49
    Lead    the melody, a 32-beat phrase with two endings
    Pads    the chords, stepped through up and down by the arpeggio (one key per sixteenth)
    FX      impact 24, downlifter 48, riser 60

Outside the main parts the kick is lighter and the pads and the arpeggio brighter, so that the
thinner parts are carried by their tone rather than by the kick's boom.

Arrangement (show beats):
    0-32     intro: the kick on every beat from 0 (the pulse starts at once), soft pads, the arpeggio
             closed from 8, off-beat open hats from 16
    32-64    build-up: the bass on the off-beat eighths an octave up, the snare-clap on 2 and 4
             (beats 1 and 3 of each bar) to 56, sixteenth hats from 48, riser 48-63.5, snare roll
             56-63.5; silence 63.5-64
    64-128   first main part, the drop: impact and crash at 64 (big hit), the full groove (kick, snare-clap,
             off-beat open hats, sixteenth hats), the driving bass, bright pads and arpeggio, the
             lead's phrase twice (64, 96); crash at 96, a snare fill 124-128
    128-160  break: downlifter and crash at 128, drums and bass out (the cubes' pulse rests); pads
             and the arpeggio with long echoes; from 144 long sub roots, the lead's first half
             softly as a bell and a half-time kick, off-beat hats from 152
    160-192  second build: the kick on every beat, off-beat bass an octave up, snare-clap,
             sixteenth hats from 176, riser 176-191.5, snare roll 184-191.5; silence 191.5-192
    192-320  second main part, the second drop: impact and crash at 192 (big hit), the full
             groove; the lead's phrase at 192 and 224, and at 256 and 288 doubled an octave up
             (the peak, crash at 256); crashes at 224 and 288, a snare fill 316-320. The peak
             lifts over both drops: the drops sit back a little, and in the peak the lead is
             doubled an octave up by a second bright voice and a bell, the pads and the
             arpeggio open fully, the hats step forward, and the kick and the bass give way to them
    320-368  outro: crash at 320, the lead out, the groove to 336, then kick, open hats and bass to
             352 (last kick at 351) as the arpeggio closes; impact, crash and a last E minor chord
             at 352 that ring out to the end (368)
"""
import numpy as np

from tools.music import arrangement, midi_writer, synth
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length

TITLE = "GLIMT 2019"
BPM = 130.0
LENGTH_BEATS = 368
STREAM = "data/music/glimt2019.mp3"
NOTES = "data/music/glimt2019.mid"

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
BAR = 4
STEP = 0.25
HIT = 1 / 16
# Released a little before the next chord: a key struck again on the very beat of its release
# would not count as held for the arpeggiator.
RELEASE_GAP = 1 / 32

KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH = 36, 38, 39, 42, 46, 49
IMPACT, DOWNLIFTER, RISER = 24, 48, 60
# The cube scene reads the Drums track: its first key record pulses, its second flashes.
PULSE_KEYS = (KICK, OPEN_HAT)

BUILD_UP, MAIN_1, BREAK, BUILD_2, MAIN_2, OUTRO, LAST_CHORD_BEAT = 32, 64, 128, 160, 192, 320, 352
PEAK = 256
# The whole mix, tails included, stops for half a beat before each main part.
SILENCES = ((63.5, 64), (191.5, 192))
# The drops' level against the peak's.
DROP_LEVEL = 0.92

CHORDS = (
    (52, 55, 59, 62),  # E minor 7: E G B D
    (55, 60, 62, 64),  # C add 9: G C D E
    (54, 57, 62, 64),  # D add 9: F sharp A D E
    (54, 57, 59, 62),  # B minor 7: F sharp A B D
)
ROOTS = (40, 36, 38, 35)  # E2, C2, D2, B1
LAST_CHORD = (52, 55, 59, 62, 66)  # E minor 9

# The lead's phrase over eight bars: (beat in the phrase, length, key); it answers itself an octave
# higher in its second half and ends on E or, the second time, climbs to B.
PHRASE = (
    (0, 1.5, 76), (1.5, 0.5, 74), (2, 0.5, 76), (2.5, 1, 79), (3.5, 0.5, 78),
    (4, 1.5, 76), (5.5, 0.5, 74), (6, 1, 71), (7, 1, 67),
    (8, 1, 69), (9, 0.5, 71), (9.5, 1, 74), (10.5, 0.5, 76), (11, 1, 78),
    (12, 1.5, 78), (13.5, 0.5, 76), (14, 1, 74), (15, 1, 71),
    (16, 1.5, 76), (17.5, 0.5, 74), (18, 0.5, 76), (18.5, 1, 79), (19.5, 0.5, 81),
    (20, 1.5, 83), (21.5, 0.5, 81), (22, 1, 79), (23, 1, 76),
    (24, 1, 78), (25, 0.5, 79), (25.5, 1, 81), (26.5, 0.5, 78), (27, 1, 74),
)
FIRST_ENDING = ((28, 1, 78), (29, 0.5, 74), (29.5, 2.25, 76))
SECOND_ENDING = ((28, 1, 78), (29, 0.5, 79), (29.5, 0.5, 81), (30, 1.75, 83))
PHRASE_BEATS = 32
# (start, second ending); in the break only the phrase's first half sounds, as a bell.
LEAD_PHRASES = ((64, False), (96, True), (144, False), (192, False), (224, True), (256, False), (288, True))


def chord_index(beat):
    return int(beat // BAR) % len(CHORDS)


def root(beat):
    return ROOTS[chord_index(beat)]


def beats(start, end, step=1.0, offset=0.0):
    return [float(b) + offset for b in np.arange(start, end, step)]


# --- Composition -------------------------------------------------------------------------------

def roll(start, end):
    """Snares every half beat, then every quarter, then every eighth of a beat, rising."""
    span = end - start
    hits = beats(start, start + span / 2, 0.5) + beats(start + span / 2, start + 3 * span / 4, 0.25) + \
        beats(start + 3 * span / 4, end, 0.125)
    return [(b, SNARE, int(50 + 74 * (b - start) / span)) for b in hits]


def fill(start):
    """A bar of kicks under snares that climb from eighths to sixteenths."""
    snares = beats(start, start + 2, 0.5) + beats(start + 2, start + 4, 0.25)
    return [(b, KICK, 118) for b in beats(start, start + 4)] + \
        [(b, SNARE, int(70 + 50 * (b - start) / 4)) for b in snares]


def groove(start, end, sixteenths=True):
    """The main beat from start up to end: kick on every beat, the snare-clap on 2 and 4, the open
    hat on the off-beat, sixteenth hats around it."""
    hits = []
    for beat in beats(start, np.ceil(end)):
        hits += [(beat, KICK, 124 if beat % BAR == 0 else 116), (beat + 0.5, OPEN_HAT, 96)]
        if beat % 2 == 1:
            hits.append((beat, CLAP, 118))
        if sixteenths:
            hits += [(beat + s, HAT, v) for s, v in ((0.0, 64), (0.25, 88), (0.75, 76))]
    return [h for h in hits if h[0] < end]


def drum_hits():
    """(beat, key, velocity) of every drum hit."""
    hits = [(b, KICK, 84 if b < 16 else 96) for b in beats(0, BUILD_UP)]
    hits += [(b, OPEN_HAT, 70) for b in beats(16, BUILD_UP, 1.0, 0.5)]
    hits += groove(BUILD_UP, 56, sixteenths=False)
    hits += [(b, HAT, 72) for b in beats(48, 63.5, 0.25) if b % 1 != 0.5]
    hits += [h for h in groove(56, 63.5, sixteenths=False) if h[1] != CLAP] + roll(56, 63.5)
    hits += groove(MAIN_1, BREAK - BAR) + fill(BREAK - BAR)
    hits += [(b, OPEN_HAT, 90) for b in beats(BREAK - BAR, BREAK, 1.0, 0.5)]
    hits += [(b, KICK, 96) for b in beats(144, BUILD_2, 2.0)]
    hits += [(b, OPEN_HAT, 64) for b in beats(152, BUILD_2, 1.0, 0.5)]
    hits += groove(BUILD_2, 184, sixteenths=False)
    hits += [(b, HAT, 72) for b in beats(176, 191.5, 0.25) if b % 1 != 0.5]
    hits += [h for h in groove(184, 191.5, sixteenths=False) if h[1] != CLAP] + roll(184, 191.5)
    hits += groove(MAIN_2, OUTRO - BAR) + fill(OUTRO - BAR)
    hits += [(b, OPEN_HAT, 90) for b in beats(OUTRO - BAR, OUTRO, 1.0, 0.5)]
    hits += groove(OUTRO, 336) + groove(336, LAST_CHORD_BEAT, sixteenths=False)
    hits = [h for h in hits if not (h[1] == CLAP and h[0] >= 336)]
    hits += [(b, CRASH, 112) for b in (MAIN_1, 96, BREAK, MAIN_2, 224, PEAK, 288, OUTRO, LAST_CHORD_BEAT)]
    return sorted(hits)


def bass_notes():
    """(start, end, key, velocity): long sub roots in the break, the off-beat eighths in the
    builds, the driving sixteenths in the main parts and to the end."""
    notes = []
    for beat in beats(144, BUILD_2, BAR):
        notes.append((beat, beat + BAR - RELEASE_GAP, root(beat), 80))
    for start, end in ((BUILD_UP, 63.5), (BUILD_2, 191.5)):
        # An octave up: the sub stays for the drops.
        notes += [(b, b + STEP, root(b) + 12, 96) for b in beats(start, end, 1.0, 0.5)]
    for start, end in ((MAIN_1, BREAK), (MAIN_2, LAST_CHORD_BEAT)):
        for beat in beats(start, end):
            r = root(beat)
            for step, key, velocity in ((1, r, 92), (2, r + 12, 116), (3, r, 100)):
                b = beat + step * STEP
                notes.append((b, b + 0.75 * STEP, key, velocity))
    return notes


def pad_chords():
    """(start, end, keys): a chord per bar through each span, the last chord at 352."""
    chords = []
    for start, end in ((0, 63.5), (MAIN_1, 191.5), (MAIN_2, LAST_CHORD_BEAT)):
        for beat in beats(start, end, BAR):
            chords.append((beat, min(beat + BAR, end) - RELEASE_GAP, CHORDS[chord_index(beat)]))
    chords.append((LAST_CHORD_BEAT, 364.0, LAST_CHORD))
    return chords


def bell(beat):
    return BREAK <= beat < BUILD_2


def doubled(beat):
    return PEAK <= beat < OUTRO


def lead_notes():
    """(start, end, key)."""
    notes = []
    for start, second in LEAD_PHRASES:
        for beat, length, key in PHRASE + (SECOND_ENDING if second else FIRST_ENDING):
            if not (bell(start) and beat >= PHRASE_BEATS / 2):
                notes.append((start + beat, start + beat + length, key))
    return notes


def compose():
    """Every track of the note data, in the order of the MIDI file."""
    bass, drums, lead, pads, fx = (Track(n) for n in ("Bass", "Drums", "Lead", "Pads", "FX"))
    for start, end, key, velocity in bass_notes():
        bass.note(start, end, key, velocity)
    for beat, key, velocity in drum_hits():
        drums.note(beat, beat + HIT, key, velocity)
    for start, end, key in lead_notes():
        lead.note(start, end, key, 70 if bell(start) else (120 if doubled(start) else 104))
    for start, end, keys in pad_chords():
        for key in keys:
            pads.note(start, end, key, 80)
    for beat in (MAIN_1, MAIN_2, LAST_CHORD_BEAT):
        fx.note(beat, beat + 4, IMPACT, 127)
    fx.note(BREAK, BREAK + 8, DOWNLIFTER, 110)
    for start, end in ((48, 63.5), (176, 191.5)):
        fx.note(start, end, RISER, 100)
    # The scene ends the run when the Drums track has fewer than two key records: the kick and the
    # off-beat hat must come first, in that order, whatever is edited above.
    if drums.key_records()[:2] != list(PULSE_KEYS):
        raise AssertionError(f"the Drums track's first key records are {drums.key_records()[:2]}, "
                             f"not the kick and the open hat {PULSE_KEYS}")
    return [bass, drums, lead, pads, fx]


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


def main_part(beat):
    return MAIN_1 <= beat < BREAK or MAIN_2 <= beat < OUTRO


def kick_level(beat):
    """The kick's level: full in the main parts; lighter in the intro, the break, the builds and the
    outro, where a full kick under the thinner parts would leave them all boom."""
    if doubled(beat):
        return 0.5
    return 0.56 if main_part(beat) else 0.42


def hat_level(beat):
    """The closed hats' level; the open hat plays at 1.4 times it. The peak's hats step forward."""
    return 0.42 if doubled(beat) else 0.3


def render_drums(drums, rng, mix):
    kick_sound = synth.kick(length=0.3, start_hz=240.0, end_hz=54.0, sweep=0.02, tau=0.085, drive=3.0)
    snares = [synth.gated_snare(rng) for _ in range(3)]
    rolls = [synth.snare(rng, length=0.18, tone_hz=200.0) for _ in range(3)]
    closed = [synth.hat(rng) for _ in range(4)]
    open_sound = synth.noise_hit(rng, 0.22, 0.05, 6000.0, 15000.0)
    crash_sound = synth.crash(rng, length=2.4)
    for i, (start, _, key, velocity) in enumerate(sorted(drums.notes)):
        gain = velocity / 127.0
        if key == KICK:
            mix.add(kick_sound * (kick_level(start) * gain), at(start))
        elif key == CLAP:
            mix.add(snares[i % 3] * (0.55 * gain), at(start), reverb=0.35, echo=0.05, position=0.05)
        elif key == SNARE:
            mix.add(rolls[i % 3] * (0.42 * gain), at(start), reverb=0.3, position=-0.1)
        elif key == HAT:
            mix.add(closed[i % 4] * (hat_level(start) * gain), at(start), position=0.4 if i % 2 else 0.2)
        elif key == OPEN_HAT:
            mix.add(open_sound * (1.4 * hat_level(start) * gain), at(start), reverb=0.08, echo=0.12,
                    position=-0.2)
        else:
            mix.add(crash_sound * (0.2 * gain), at(start), reverb=0.5)


def bass_voice(key, length, brightness):
    """A saw through a gently resonant lowpass that snaps shut over each note, and a sine under it
    that carries the fundamental."""
    n = length + int(0.02 * synth.RATE)
    t = synth.seconds(n)
    hz = np.full(n, synth.key_to_hz(key))
    cutoff = 120.0 + brightness * 2400.0 * np.exp(-t / 0.06) + brightness * 500.0
    tone = synth.resonant_saw(hz, cutoff, 1.6, harmonics=40) * 0.7 + np.sin(2 * np.pi * hz * t) * 0.3
    env = np.minimum(1.0, t / 0.002) * np.clip((n - np.arange(n)) / (0.02 * synth.RATE), 0.0, 1.0)
    return np.tanh(1.6 * tone * env)


def bass_brightness(beat):
    if beat < MAIN_1:
        return 0.35 + 0.4 * (beat - BUILD_UP) / (MAIN_1 - BUILD_UP)
    if BUILD_2 <= beat < MAIN_2:
        return 0.4 + 0.4 * (beat - BUILD_2) / (MAIN_2 - BUILD_2)
    return 0.9 if beat >= PEAK else 0.8


def bass_level(beat):
    # A touch lower where the peak's lead and the outro's closing chord want the room.
    return 0.2 if doubled(beat) or beat >= OUTRO else 0.22


def render_bass(bass, mix):
    duck = synth.sidechain(mix.n, mix.kicks, 0.55, 0.07).astype(np.float32)
    sounds = {}
    for start, end, key, velocity in bass.notes:
        if end - start > 1:
            n = at(end) - at(start)
            t = synth.seconds(n + int(0.1 * synth.RATE))
            env = np.minimum(1.0, t / 0.01) * np.clip(1.0 - (t - n / synth.RATE) / 0.1, 0.0, 1.0)
            mix.add(np.sin(2 * np.pi * synth.key_to_hz(key) * t) * env * 0.2, at(start))
            continue
        brightness = round(bass_brightness(start), 1)
        signature = (key, at(end) - at(start), brightness)
        if signature not in sounds:
            sounds[signature] = bass_voice(key, signature[1], brightness)
        mix.add(sounds[signature] * (bass_level(start) * velocity / 127.0), at(start), echo=0.03, ducked=duck)


def pad_voice(keys, length, gate, brightness):
    """A wide chord of detuned saw stacks, one per key, through a band that opens with the brightness,
    under a quick swell."""
    table = synth.saw_table(64)
    out = np.zeros((length, 2))
    for key in keys:
        out += synth.supersaw(table, np.full(length, synth.key_to_hz(key)), 22.0, voices=5, width=0.8)
    out = synth.band(out, 160.0, 600.0 + 5000.0 * brightness, slope=2)
    env = synth.adsr(length, gate, 0.25, 0.8, 0.8, 0.9)
    return out * env[:, None] / len(keys)


def pad_brightness(beat):
    if beat < BUILD_UP:
        return 0.35
    if beat < MAIN_1:
        return 0.4 + 0.3 * (beat - BUILD_UP) / (MAIN_1 - BUILD_UP)
    if BREAK <= beat < BUILD_2:
        return 0.45
    if BUILD_2 <= beat < MAIN_2:
        return 0.5
    if beat >= LAST_CHORD_BEAT:
        return 0.4
    if doubled(beat):
        return 1.0
    return 0.7


def pad_level(beat, brightness):
    """Open pads are louder for the ear, so they play lower, except in the peak, which they fill;
    the intro's pads carry it alone."""
    if brightness > 0.9:
        return 0.27
    if brightness > 0.6:
        return 0.21
    return 0.32 if beat < BUILD_UP else 0.26


def render_pads(pads, mix):
    for start, brightness, sound in arrangement.chord_sounds(pads, at, pad_brightness, pad_voice, 1.2):
        mix.add(sound * pad_level(start, brightness), at(start), reverb=0.4, ducked=True)


def arp_pluck(key, brightness):
    """A square-and-saw pluck whose filter closes fast, darker with less brightness."""
    length = int(0.3 * synth.RATE)
    t = synth.seconds(length)
    hz = np.full(length, synth.key_to_hz(key))
    cutoff = synth.key_to_hz(key) * (1.0 + 10.0 * brightness * np.exp(-t / 0.05))
    tone = synth.resonant_saw(hz, cutoff, 2.5, harmonics=30) * 0.6 + \
        synth.resonant_saw(hz * 1.004, cutoff, 2.5, harmonics=30, odd_only=True) * 0.4
    return tone * synth.decay(length, 0.09, attack=0.001)


def arp_level(beat):
    if beat < BUILD_UP:
        return 0.08 * np.clip((beat - 8) / 24, 0.0, 1.0) + 0.08
    if BREAK <= beat < BUILD_2:
        return 0.16
    if doubled(beat):
        return 0.18
    if beat >= 336:
        return 0.14 * np.clip((LAST_CHORD_BEAT - beat) / 16, 0.0, 1.0)
    return 0.14


def arp_brightness(beat):
    if beat < BUILD_UP:
        return 0.4 + 0.3 * beat / BUILD_UP
    if beat < MAIN_1:
        return 0.7 + 0.2 * (beat - BUILD_UP) / (MAIN_1 - BUILD_UP)
    if BREAK <= beat < BUILD_2:
        return 0.6
    if beat >= 336:
        return 0.9 - 0.5 * (beat - 336) / 16
    if doubled(beat):
        return 1.0
    return 0.9


def render_arp(pads, mix):
    """Plucks on the Pads arpeggiator's steps an octave up, from beat 8 to the last chord."""
    sounds = {}
    for i, (beat, key) in enumerate(arrangement.arp_steps(pads, STEP)):
        if not 8 <= beat < LAST_CHORD_BEAT:
            continue
        brightness = round(float(arp_brightness(beat)) * 50) / 50
        if (key, brightness) not in sounds:
            sounds[(key, brightness)] = arp_pluck(key + 12, brightness)
        echo = 0.7 if BREAK <= beat < BUILD_2 else 0.4
        mix.add(sounds[(key, brightness)] * arp_level(beat), at(beat), reverb=0.25, echo=echo, ducked=True,
                position=-0.45 if i % 2 else 0.45)


def lead_voice(key, gate, bell_only):
    """A bright detuned saw-and-square lead with a late vibrato and a glassy FM edge on its attack;
    in the break a soft FM bell alone."""
    length = gate + int(0.35 * synth.RATE)
    t = synth.seconds(length)
    hz = synth.key_to_hz(key)
    shine = np.sin(2 * np.pi * hz * t + 1.5 * np.exp(-t / 0.12) * np.sin(2 * np.pi * 2.0 * hz * t))
    if bell_only:
        return synth.pan(shine * synth.decay(length, 0.6, attack=0.003), 0.0)
    vibrato = 1.0 + 0.005 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.2) / 0.25, 0.0, 1.0)
    saws = synth.supersaw(synth.saw_table(48), hz * vibrato, 18.0, voices=5, width=0.5)
    square = synth.read_table(synth.square_table(31), synth.phase_from_hz(hz * vibrato))
    tone = synth.band(saws + synth.pan(square, 0.0) * 0.35, 200.0, 8000.0, slope=2)
    env = synth.adsr(length, gate, 0.008, 0.35, 0.7, 0.2)
    return tone * env[:, None] * 0.8 + synth.pan(shine * synth.decay(length, 0.15, attack=0.002), 0.0) * 0.3


def render_lead(lead, mix):
    cache = {}

    def voice(key, gate, bell_only):
        if (key, gate, bell_only) not in cache:
            cache[(key, gate, bell_only)] = lead_voice(key, gate, bell_only)
        return cache[(key, gate, bell_only)]

    for start, end, key, _ in lead.notes:
        gate = at(end) - at(start)
        if bell(start):
            mix.add(voice(key, gate, True) * 0.14, at(start), reverb=0.35, echo=0.5)
            continue
        level = 0.32 if doubled(start) else 0.22
        mix.add(voice(key, gate, False) * level, at(start), reverb=0.35, echo=0.3)
        if doubled(start):
            mix.add(voice(key + 12, gate, False) * 0.2, at(start), reverb=0.3, echo=0.4, position=0.3)
            mix.add(voice(key + 12, gate, True) * 0.1, at(start), reverb=0.3, echo=0.5, position=-0.3)


def render_fx(fx, rng, mix):
    boom = synth.boom(length=1.8, hz=44.0)
    for start, end, key, _ in fx.notes:
        n = at(end) - at(start)
        if key == IMPACT:
            mix.add(boom * (0.55 if start < LAST_CHORD_BEAT else 0.3), at(start), reverb=0.2)
        elif key == DOWNLIFTER:
            fall = synth.swept_noise(rng, n, 9000.0, 250.0, shape=0.6)
            mix.add(fall * synth.decay(n, 1.2, 0.004)[:, None] * 0.12, at(start), reverb=0.5)
        else:
            rise = synth.swept_noise(rng, n, 300.0, 10000.0, shape=1.6)
            x = np.linspace(0.0, 1.0, n)
            mix.add(rise * (x ** 1.5 * 0.14)[:, None], at(start), reverb=0.4, echo=0.2)


def hold_back_drops(mix):
    """The drops sit a little back, tails and all, so that the peak lifts over them when it comes."""
    for start, end in ((MAIN_1, BREAK), (MAIN_2, PEAK)):
        mix.dry[at(start):at(end)] *= DROP_LEVEL


def render(tracks, seconds=None):
    """The stereo mix of the composed tracks, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    bass, drums, lead, pads, fx = (track.before(n / SAMPLES_PER_BEAT) for track in tracks)
    rng = np.random.default_rng(20190130)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, key, _ in drums.notes if key == KICK], 0.45, 0.09)
    render_drums(drums, rng, mix)
    render_bass(bass, mix)
    render_pads(pads, mix)
    render_arp(pads, mix)
    render_lead(lead, mix)
    render_fx(fx, rng, mix)
    mix.return_sends(rng, at(0.75), 0.35, echo_dry=0.45, echo_room=0.25, room_gain=0.3, length=2.2, decay_s=1.8)
    hold_back_drops(mix)
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    mix.fade_out(at(362), at(LENGTH_BEATS))
    return mix.dry


def write_notes(path, tracks):
    midi_writer.write(path, BPM, tracks)
