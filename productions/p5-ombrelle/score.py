"""The music of "ombrelle": a liquid drum & bass track at 166.5 beats per minute in D minor.

One show beat is a sixteenth note: the show's clock runs at 666 beats per minute (0.0901 s per
beat), so a bar is 16 beats, a chord lasts 32 and a phrase of the lead 128. This module is the one
source of the audio and of the note data: compose() writes every note into the MIDI tracks, whose
tempo is 666 quarter notes per minute (a MIDI quarter note is a show beat), and render() plays
exactly those notes.

Chords, one per 32 beats from every section start: D minor 9, B flat major 9, F major 7, C add 9.

Note tracks, in file order:
    Drums   kick 36, snare 38, closed hat 42, open hat 46, crash 49
    Bass    the chord roots and their octaves; the filter knob as controller 74, which also sets the
            pace of the filter's sweep within each note (16, 8 or 4 beats)
    Pads    the chords, stepped through up and down (one key per 2 beats) by the plucks
    Lead    the melody
    FX      impact 24, downlifter 48, riser 60, air 84

Arrangement (show beats):
    0-256      intro: air and dark pads; plucks step through the chords from 64, off-beat hats
               from 64, eighth hats from 192, the sub bass from 128
    256-512    build-up: kick and hats from 256, held back behind a filter that opens up to 504,
               the rolling bass line from 256, snares from 384, a snare roll and a riser
               440/448-504; silence 504-512
    512-1024   main part: impact and crash at 512, the full two-step beat (kick 0 and 10, snare 4
               and 12 of every bar, ghost notes, open hats), bass line, bright pads, the lead's
               phrase four times (512, 640, 768, 896), crashes every 128, a fill from 1008
    1024-1280  break: downlifter at 1024, drums out, sub bass, pads with plucks, the lead softly
               as bells 1088-1216, kick and hats held back from 1152, snare roll and riser
               1208/1216-1272; silence 1272-1280
    1280-1664  second main part: impact and crash at 1280, the beat with sixteenth hats and an
               open hat in every bar, the lead doubled an octave up (1280, 1408, 1536), a fill
               from 1648
    1664-1856  outro: the beat to 1728, then kick and hats with the sub bass to 1792; impact,
               crash and a last D minor chord at 1792 that rings out to the end (1856)
"""
import numpy as np

from tools.music import arrangement, midi_writer, synth
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length

TITLE = "ombrelle"
BPM = 666.0
LENGTH_BEATS = 1856
STREAM = "data/music/ombrelle.mp3"
NOTES = "data/music/ombrelle.mid"

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
BAR = 16
CHORD_BEATS = 32
# Released a little before the next chord: a key struck again on the very beat of its release
# would not count as held for the arpeggiator.
RELEASE_GAP = 0.25

KICK, SNARE, HAT, OPEN_HAT, CRASH = 36, 38, 42, 46, 49
IMPACT, DOWNLIFTER, RISER, AIR = 24, 48, 60, 84
KNOB_CC = 74
# Where the controller template's ranges of the knob start: a sweep of 16 beats up to 42, 8 up
# to 84, then 4.
SWEEP_RANGE_STARTS = (43, 85)

BUILD_UP, MAIN_1, BREAK, MAIN_2, OUTRO = 256, 512, 1024, 1280, 1664
LAST_CHORD_BEAT = 1792
# The whole mix, tails included, stops for half a bar before each main part.
SILENCES = ((504, 512), (1272, 1280))

CHORDS = (
    (53, 57, 60, 64),  # D minor 9 without its root: F A C E
    (53, 57, 60, 62),  # B flat major 9: F A C D
    (52, 57, 60, 64),  # F major 7: E A C E
    (55, 60, 62, 64),  # C add 9: G C D E
)
ROOTS = (38, 34, 41, 36)  # D2, B flat 1, F2, C2

# The lead's phrase over the four chords: (beat in the phrase, length, key). The second ending
# climbs back to D.
PHRASE = (
    (0, 6, 76), (6, 4, 77), (10, 6, 76), (16, 4, 74), (20, 4, 72), (24, 8, 69),
    (32, 6, 74), (38, 4, 72), (42, 6, 74), (48, 6, 77), (54, 10, 76),
    (64, 6, 72), (70, 4, 74), (74, 6, 76), (80, 4, 79), (84, 4, 77), (88, 8, 76),
)
FIRST_ENDING = ((96, 6, 74), (102, 4, 76), (106, 6, 79), (112, 12, 81), (124, 4, 76))
SECOND_ENDING = ((96, 6, 76), (102, 4, 77), (106, 6, 79), (112, 4, 77), (116, 12, 74))
LEAD_PHRASES = ((512, False), (640, True), (768, False), (896, True), (1088, True),
                (1280, False), (1408, True), (1536, True))


def chord_index(beat):
    return int(beat // CHORD_BEATS) % len(CHORDS)


def root(beat):
    return ROOTS[chord_index(beat)]


# --- Composition -------------------------------------------------------------------------------

def groove(bar, ghosts=True, open_hat=False, sixteenths=False, hats=True):
    """The two-step bar: (beat, key, velocity)."""
    hits = [(bar, KICK, 118), (bar + 10, KICK, 104), (bar + 4, SNARE, 120), (bar + 12, SNARE, 114)]
    if ghosts:
        hits += [(bar + 7, SNARE, 38), (bar + 15, SNARE, 30)]
        if (bar // BAR) % 4 == 3:
            hits.append((bar + 9, SNARE, 34))
    if hats:
        for step in range(0, BAR, 2):
            if open_hat and step == 14:
                hits.append((bar + step, OPEN_HAT, 76))
            else:
                hits.append((bar + step, HAT, 92 if step % 4 == 0 else 62))
    if sixteenths:
        hits += [(bar + step, HAT, 30) for step in range(1, BAR, 2)]
    return hits


def roll(start, end):
    """Snares every 4, then 2, then 1 beat over the span, rising in velocity."""
    span = end - start
    beats = list(range(start, start + span // 2, 4)) + list(range(start + span // 2, start + 3 * span // 4, 2)) + \
        list(range(start + 3 * span // 4, end))
    return [(b, SNARE, int(56 + 70 * (b - start) / span)) for b in beats]


def fill(bar):
    return [(bar, KICK, 118)] + [(bar + s, SNARE, v) for s, v in
                                ((4, 118), (7, 70), (10, 96), (12, 118), (13, 84), (14, 100), (15, 112))]


def drum_hits():
    hits = []
    for bar in range(64, 192, BAR):
        hits += [(bar + s, HAT, 44) for s in (2, 6, 10, 14)]
    for bar in range(192, BUILD_UP, BAR):
        hits += [(bar + s, HAT, 52 if s % 4 else 40) for s in range(0, BAR, 2)]
    for bar in range(BUILD_UP, 448, BAR):
        hits += [h for h in groove(bar, ghosts=False) if h[1] != SNARE or bar >= 384]
    for bar in range(448, 504, BAR):
        hits += [(bar, KICK, 110)] + [(bar + s, HAT, 70) for s in range(0, BAR, 2) if bar + s < 488]
    hits += roll(448, 504)
    for bar in range(MAIN_1, BREAK - BAR, BAR):
        hits += groove(bar, open_hat=(bar // BAR) % 2 == 1)
    hits += fill(BREAK - BAR)
    for bar in range(1152, 1216, BAR):
        hits += [(bar, KICK, 100)] + [(bar + s, HAT, 56 if s % 4 else 44) for s in range(0, BAR, 2)]
    hits += roll(1216, 1272)
    for bar in range(MAIN_2, OUTRO - BAR, BAR):
        hits += groove(bar, open_hat=True, sixteenths=True)
    hits += fill(OUTRO - BAR)
    for bar in range(OUTRO, 1728, BAR):
        hits += groove(bar, open_hat=(bar // BAR) % 2 == 1)
    for bar in range(1728, LAST_CHORD_BEAT, BAR):
        hits += [h for h in groove(bar, ghosts=False) if h[1] != SNARE]
    hits += [(b, CRASH, 110) for b in (512, 640, 768, 896, 1280, 1408, 1536, 1664, 1792)]
    return sorted(hits)


def bass_notes():
    """(start, end, key): long notes under the intro, the break and the end, the rolling line in
    the build-up and the main parts (with octave jumps there)."""
    notes = []
    for start, end in ((128, BUILD_UP), (BREAK, 1272), (1728, LAST_CHORD_BEAT)):
        for beat in range(start, end, CHORD_BEATS):
            notes.append((beat, min(beat + CHORD_BEATS, end) - RELEASE_GAP, root(beat)))
    for start, end, octaves in ((BUILD_UP, 504, False), (MAIN_1, BREAK, True), (MAIN_2, OUTRO, True),
                                (OUTRO, 1728, False)):
        for bar in range(start, end, BAR):
            r = root(bar)
            if octaves and (bar // BAR) % 2 == 1:
                steps = ((0, 6, r), (6, 4, r + 12), (10, 6, r))
            else:
                steps = ((0, 10, r), (10, 6, r))
            notes += [(bar + s, min(bar + s + length, end), key) for s, length, key in steps if bar + s < end]
    return sorted(notes)


def knob(beat):
    """The filter knob (controller 74) at a beat."""
    if beat < BUILD_UP:
        return 12
    if beat < 504:
        return 20 + 80 * (beat - BUILD_UP) / (504 - BUILD_UP)
    if beat < BREAK:
        return 85 + 25 * np.sin(2 * np.pi * (beat - MAIN_1) / 256)
    if beat < MAIN_2:
        return 15
    if beat < OUTRO:
        return 100 + 20 * np.sin(2 * np.pi * (beat - MAIN_2) / 128)
    return 100 - 90 * min(1.0, (beat - OUTRO) / (LAST_CHORD_BEAT - OUTRO))


def knob_value(beat):
    """The knob as a controller value. The controller template leaves the period alone for a
    value equal to a range's lower end, so those values are stepped over."""
    value = int(np.clip(round(knob(beat)), 1, 127))
    return value + 1 if value in SWEEP_RANGE_STARTS else value


def pad_chords():
    """(start, end, keys): one chord per 32 beats through each span, and the last chord."""
    chords = []
    for start, end in ((0, 504), (MAIN_1, 1272), (MAIN_2, LAST_CHORD_BEAT)):
        for beat in range(start, end, CHORD_BEATS):
            chords.append((beat, min(beat + CHORD_BEATS, end) - RELEASE_GAP, CHORDS[chord_index(beat)]))
    chords.append((LAST_CHORD_BEAT, 1840, CHORDS[0]))
    return chords


def lead_notes():
    notes = []
    for start, second in LEAD_PHRASES:
        for beat, length, key in PHRASE + (SECOND_ENDING if second else FIRST_ENDING):
            notes.append((start + beat, start + beat + length, key))
    return notes


def compose():
    """Every track of the note data, in the order of the MIDI file."""
    drums, bass, pads, lead, fx = (Track(n) for n in ("Drums", "Bass", "Pads", "Lead", "FX"))
    for beat, key, velocity in drum_hits():
        drums.note(beat, beat + 0.5, key, velocity)
    for start, end, key in bass_notes():
        bass.note(start, end, key, 100)
    for beat in range(128, LAST_CHORD_BEAT, 8):
        bass.control(beat, KNOB_CC, knob_value(beat))
    for start, end, keys in pad_chords():
        for key in keys:
            pads.note(start, end, key, 80)
    for start, end, key in lead_notes():
        lead.note(start, end, key, 96)
    for beat in (512, 1280, 1792):
        fx.note(beat, beat + 8, IMPACT, 127)
    fx.note(BREAK, BREAK + 16, DOWNLIFTER, 110)
    for start, end in ((440, 504), (1208, 1272)):
        fx.note(start, end, RISER, 100)
    for start, end in ((0, BUILD_UP), (BREAK, 1272), (1728, 1848)):
        fx.note(start, end, AIR, 70)
    return [drums, bass, pads, lead, fx]


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


def build_up_opening(n):
    """0 while the build-up's filter is closed, rising to 1 where it is open, 1 elsewhere."""
    beats = np.arange(n) / SAMPLES_PER_BEAT
    opening = np.clip((beats - BUILD_UP) / (504 - BUILD_UP), 0.0, 1.0) ** 2
    return np.where(beats < MAIN_1, opening, 1.0).astype(np.float32)


def kit_level(beat):
    """The kit plays held back under both risers, so that each drop lifts over its build-up."""
    if BUILD_UP <= beat < MAIN_1:
        return 0.55
    if 1152 <= beat < MAIN_2:
        return 0.7
    return 1.0


def render_drums(drums, rng, mix):
    """The kit into a bus of its own: through the build-up a dark copy of it fades into the open
    sound, the way a lowpass filter opens."""
    kick_sound = synth.kick(length=0.35, start_hz=190.0, end_hz=52.0, sweep=0.03, tau=0.12, drive=2.5)
    snares = [synth.snare(rng) for _ in range(4)]
    closed = [synth.hat(rng) for _ in range(4)]
    open_sound = synth.hat(rng, open_hat=True)
    crash_sound = synth.crash(rng)
    opening = build_up_opening(mix.n)
    kit = np.zeros((mix.n, 2), dtype=np.float32)
    for i, (start, _, key, velocity) in enumerate(sorted(drums.notes)):
        gain = velocity / 127.0 * kit_level(start)
        send = float(opening[min(at(start), mix.n - 1)])
        if key == KICK:
            mix.add(kick_sound * (0.9 * gain), at(start), bus=kit)
        elif key == SNARE:
            mix.add(snares[i % 4] * (0.5 * gain), at(start), reverb=0.35 * send, position=0.05, bus=kit)
        elif key == HAT:
            mix.add(closed[i % 4] * (0.2 * gain), at(start), position=0.3 if i % 2 else 0.15, bus=kit)
        elif key == OPEN_HAT:
            mix.add(open_sound * (0.16 * gain), at(start), reverb=0.15 * send, position=-0.25, bus=kit)
        else:
            mix.add(crash_sound * (0.2 * gain), at(start), reverb=0.5, bus=kit)
    a, b = at(BUILD_UP), at(MAIN_1)
    if a < mix.n:
        part = kit[a:b].astype(np.float64)
        dark = synth.band(part, None, 350.0, slope=2)
        x = opening[a:b, None]
        kit[a:b] = (dark * (1.0 - x) + part * x).astype(np.float32)
    mix.dry += kit


def knob_events(bass):
    beats = np.array([b for b, _, _ in bass.controls])
    values = np.array([v for _, _, v in bass.controls])
    return beats, values


def knob_at(beats, values, beat):
    """The knob's last value at or before each beat, as the note data's reader takes it."""
    index = np.searchsorted(beats, beat, side="right") - 1
    return np.where(index >= 0, values[np.maximum(index, 0)], values[0])


def reese_level(beat):
    if BUILD_UP <= beat < 504:
        return 0.3 + 0.4 * (beat - BUILD_UP) / (504 - BUILD_UP)
    if MAIN_1 <= beat < BREAK or MAIN_2 <= beat < OUTRO:
        return 1.0
    if OUTRO <= beat < 1728:
        return 0.7
    return 0.0


def render_bass(bass, mix, chunk=48):
    """A sine sub under every note, and over the rolling line a reese: two detuned saws per side
    through a resonant lowpass whose cutoff follows the knob and sweeps up and back within each
    note at the pace the knob sets (the Bass track's oscillator shows the same sweep)."""
    knob_beats, knob_values = knob_events(bass)
    duck = synth.sidechain(mix.n, mix.kicks, 0.45, 0.09).astype(np.float32)
    tail = int(0.03 * synth.RATE)
    for start, end, key, _ in bass.notes:
        gate = at(end) - at(start)
        t = synth.seconds(gate + tail)
        hz = synth.key_to_hz(key if key < 44 else key - 12)
        env = np.minimum(1.0, t / 0.006) * np.clip(1.0 - (t - gate / synth.RATE) / (tail / synth.RATE), 0.0, 1.0)
        sub = np.tanh(1.3 * np.sin(2 * np.pi * hz * t)) * env
        mix.add(sub * 0.28, at(start), ducked=duck)

    table = synth.saw_table(120)
    reese = sorted((n for n in bass.notes if reese_level(n[0]) > 0), key=lambda n: at(n[1]) - at(n[0]))
    for first in range(0, len(reese), chunk):
        group = reese[first:first + chunk]
        length = max(at(e) - at(s) for s, e, _, _ in group) + tail
        t = synth.seconds(length)[:, None]
        gates = np.array([at(e) - at(s) for s, e, _, _ in group])[None, :]
        starts = np.array([s for s, _, _, _ in group])
        hz = synth.key_to_hz([k for _, _, k, _ in group])[None, :]
        beat = starts[None, :] + t * (BPM / 60.0)
        knobs = knob_at(knob_beats, knob_values, beat)
        period = np.where(knobs < SWEEP_RANGE_STARTS[0], 16.0, np.where(knobs < SWEEP_RANGE_STARTS[1], 8.0, 4.0))
        sweep = (np.sin(2 * np.pi * (beat - starts[None, :]) / period - np.pi / 2) + 1.0) * 0.5
        cutoff = 70.0 * 2.0 ** (knobs / 127.0 * 5.0 + 1.2 * sweep) * (1.0 + 1.5 * np.exp(-t / 0.05))
        amp = np.minimum(1.0, t / 0.004) * np.clip(1.0 - (t - gates / synth.RATE) / 0.02, 0.0, 1.0)
        sides = []
        for cents, offset in ((-11.0, 0.0), (7.0, 0.37), (11.0, 0.61), (-7.0, 0.13)):
            sides.append(synth.read_table(table, synth.phase_from_hz(
                np.broadcast_to(hz * 2 ** (cents / 1200.0), (length, len(group))), start_phase=offset)))
        osc = np.concatenate([sides[0] + sides[1], sides[2] + sides[3]], axis=1) * 0.5
        q = np.full(osc.shape, 2.2)
        filtered = synth.svf_lowpass_voices(osc, np.concatenate([cutoff, cutoff], axis=1), q)
        voiced = np.tanh(1.6 * filtered) * np.concatenate([amp, amp], axis=1)
        for v, (s, _, _, _) in enumerate(group):
            stereo = np.stack([voiced[:, v], voiced[:, v + len(group)]], axis=1)
            mix.add(stereo * (0.2 * reese_level(s)), at(s), reverb=0.04, ducked=duck)


def pad_voice(keys, length, gate, brightness):
    """A chord of detuned saws, two per key on each side, softened by a lowpass that opens with the
    brightness, under a slow swell."""
    dark = synth.harmonic_table([1.0 / k ** 1.7 for k in range(1, 16)])
    bright = synth.saw_table(48)
    table = dark * (1.0 - brightness) + bright * brightness
    t = synth.seconds(length)
    vibrato = 1.0 + 0.002 * np.sin(2 * np.pi * 0.25 * t)
    out = np.zeros((length, 2))
    for i, key in enumerate(keys):
        for side, detunes in ((0, (-7.0, 3.0)), (1, (7.0, -3.0))):
            for j, cents in enumerate(detunes):
                hz = synth.key_to_hz(key) * 2 ** (cents / 1200.0) * vibrato
                phase = synth.phase_from_hz(hz, start_phase=0.17 * i + 0.31 * j + 0.5 * side)
                out[:, side] += synth.read_table(table, phase)
    out = synth.band(out, 110.0, 700.0 + 3200.0 * brightness, slope=2)
    env = synth.adsr(length, gate, 0.8, 1.0, 0.7, 1.2)
    return out * env[:, None] / (2 * len(keys))


def pad_brightness(beat):
    if beat < BUILD_UP:
        return 0.15
    if beat < MAIN_1:
        return 0.35
    if beat < BREAK:
        return 0.6
    if beat < MAIN_2:
        return 0.45
    if beat < OUTRO:
        return 0.75
    return 0.3


def render_pads(pads, mix):
    for start, _, sound in arrangement.chord_sounds(pads, at, pad_brightness, pad_voice, 1.6):
        mix.add(sound * 0.5, at(start), reverb=0.45, ducked=True)


def electric_piano(hz, length):
    """Two-operator FM: a bright attack that mellows, and a short metallic tine on top."""
    t = synth.seconds(length)
    index = 1.6 * np.exp(-t / 0.22) + 0.25
    body = np.sin(2 * np.pi * hz * t + index * np.sin(2 * np.pi * hz * t))
    tine = np.sin(2 * np.pi * 7.0 * hz * t) * np.exp(-t / 0.03)
    return (body + 0.2 * tine) * synth.decay(length, 0.55, attack=0.002)


def pluck_level(beat):
    if beat < BUILD_UP:
        return 0.05 + 0.07 * np.clip((beat - 64) / 64, 0.0, 1.0)
    if beat < MAIN_2:
        return 0.12
    return 0.1 * np.clip((1848 - beat) / 120, 0.0, 1.0)


def render_plucks(pads, mix):
    """Electric-piano plucks on the Pads arpeggiator's steps, an octave up, in the intro, the break
    and the outro."""
    length = int(1.0 * synth.RATE)
    sounds = {}
    for i, (beat, key) in enumerate(arrangement.arp_steps(pads, 2.0)):
        if not (64 <= beat < BUILD_UP or BREAK <= beat < 1272 or 1728 <= beat):
            continue
        if key not in sounds:
            sounds[key] = electric_piano(synth.key_to_hz(key + 12), length)
        mix.add(sounds[key] * pluck_level(beat), at(beat), reverb=0.4, echo=0.5, ducked=True,
                position=-0.35 if i % 2 else 0.35)


def lead_voice(key, gate, bells_only):
    """A soft lead of two detuned saws, lowpassed, with a late vibrato, over an FM bell; in the
    break the bell alone."""
    length = gate + int(0.5 * synth.RATE)
    t = synth.seconds(length)
    hz = synth.key_to_hz(key)
    bell = np.sin(2 * np.pi * hz * t + 2.0 * np.exp(-t / 0.15) * np.sin(2 * np.pi * 3.5 * hz * t))
    bell *= synth.decay(length, 0.5, attack=0.002)
    if bells_only:
        return bell * 0.8
    vibrato = 1.0 + 0.004 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.15) / 0.2, 0.0, 1.0)
    table = synth.saw_table(40)
    saws = sum(synth.read_table(table, synth.phase_from_hz(hz * vibrato * 2 ** (c / 1200.0), start_phase=p))
               for c, p in ((-6.0, 0.0), (6.0, 0.45)))
    saws = synth.band(saws, 150.0, 2600.0, slope=2)
    env = synth.adsr(length, gate, 0.01, 0.3, 0.55, 0.25)
    return saws * env * 0.45 + bell * 0.35


def render_lead(lead, mix):
    cache = {}

    def voice(key, gate, bells_only):
        if (key, gate, bells_only) not in cache:
            cache[(key, gate, bells_only)] = lead_voice(key, gate, bells_only)
        return cache[(key, gate, bells_only)]

    for start, end, key, _ in lead.notes:
        bells_only = BREAK <= start < MAIN_2
        gate = at(end) - at(start)
        mix.add(voice(key, gate, bells_only) * (0.16 if bells_only else 0.3), at(start), reverb=0.35, echo=0.45,
                position=-0.1)
        if start >= MAIN_2:
            mix.add(voice(key + 12, gate, True) * 0.14, at(start), reverb=0.3, echo=0.6, position=0.3)


def render_fx(fx, rng, mix):
    boom = synth.boom(length=2.0, hz=45.0)
    crash_sound = synth.crash(rng, length=3.0)
    for start, end, key, _ in fx.notes:
        length = at(end) - at(start)
        if key == IMPACT:
            mix.add(boom * 0.7, at(start))
            mix.add(crash_sound * 0.12, at(start), reverb=0.8)
        elif key == DOWNLIFTER:
            n = int(3.0 * synth.RATE)
            t = synth.seconds(n)
            hiss = synth.band(rng.standard_normal((n, 2)), 800.0, 9000.0)
            hiss /= np.max(np.abs(hiss))
            fall = np.sin(2 * np.pi * np.cumsum(60.0 + 700.0 * np.exp(-t / 0.5)) / synth.RATE)
            sound = hiss * synth.decay(n, 0.9, 0.005)[:, None] * 0.5 + \
                synth.pan(fall * synth.decay(n, 1.0, 0.005), 0.0) * 0.4
            mix.add(sound * 0.25, at(start), reverb=0.6)
        elif key == RISER:
            x = np.linspace(0.0, 1.0, length)
            hz = 110.0 * 2 ** (3.0 * x ** 2)
            saw = synth.saw_table(24)
            tone = sum(synth.read_table(saw, synth.phase_from_hz(hz * d, start_phase=p))
                       for d, p in ((1.0, 0.0), (1.005, 0.3), (0.995, 0.6)))
            hiss = synth.band(rng.standard_normal(length), 2000.0, 12000.0)
            hiss /= np.max(np.abs(hiss))
            mix.add((tone * 0.035 + hiss * 0.07) * x ** 2.5, at(start), reverb=0.5, echo=0.3)
        else:
            t = synth.seconds(length)
            air = synth.band(rng.standard_normal((length, 2)), 300.0, 4500.0, slope=1)
            air /= np.max(np.abs(air))
            swell = 0.75 + 0.25 * np.sin(2 * np.pi * t / 7.0)
            fade = np.clip(t / 2.5, 0.0, 1.0) * np.clip((length / synth.RATE - t) / 2.5, 0.0, 1.0)
            mix.add(air * (swell * fade * 0.05)[:, None], at(start), reverb=0.3, ducked=True)


def render(tracks, seconds=None):
    """The stereo mix of the composed tracks, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    drums, bass, pads, lead, fx = (track.before(n / SAMPLES_PER_BEAT) for track in tracks)
    rng = np.random.default_rng(20240515)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, key, _ in drums.notes if key == KICK], 0.5, 0.1)
    render_drums(drums, rng, mix)
    render_bass(bass, mix)
    render_pads(pads, mix)
    render_plucks(pads, mix)
    render_lead(lead, mix)
    render_fx(fx, rng, mix)
    mix.return_sends(rng, at(3), 0.38, echo_dry=0.5, echo_room=0.25, room_gain=0.4, length=3.0, decay_s=2.6)
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    return mix.dry


def write_notes(path, tracks):
    midi_writer.write(path, BPM, tracks)
