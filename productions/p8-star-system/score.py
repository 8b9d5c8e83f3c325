"""The music of "Quelmark Star System": a bright space-disco / hi-NRG piece at 160 beats per minute
in D major, a journey through a star system in eight phrases of 16 bars.

One show beat is a quarter note (0.375 s), a bar is 4 beats, a phrase 64 beats; every section
starts exactly on a phrase boundary. This module is the one source of the audio and of the note
data: compose() writes every note into the MIDI tracks, whose tempo is 160 quarter notes per
minute (no multiplier), and render() plays exactly those notes.

Chords, one per two bars (8 beats) from beat 0: D major 7, B minor 7, G major 7, A add 9. The UFO
break moves through augmented chords a whole tone apart (C, D, B flat, A flat); the machinery
starts the cycle on B minor (B minor, G, D, A). The last chord is D major 9.

Note tracks, in file order (the show plots each as a band "number: name"):
    0 Kick    kick 36; the big hits' sub boom 24
    1 Snare   snare 38, clap 39, the syndrum toms 45 47 48 50 (countdown, fills, the UFOs' "pew")
    2 Hats    tick 37 (the launch count), closed hat 42, open hat 46, crash 49, riser 60
    3 Bass    octave bass, sub roots, the half-time line, the answers, the machine sequence
    4 Lead    the sunrise bell, the lift-off climb, the theme, the calls, the UFO wobble, the
              machine riff
    5 Arp     the arpeggio, one key at a time
    6 Chords  pads and stabs (stabs an octave above the pads)

Arrangement (show beats; big hit = sub boom, crash and a stab):
    0-64     sunrise on the launch pad: warm pads opening, a rising arpeggio (eighths, sixteenths
             from 48), the tick of the count on every beat (no kick); sub roots from 32, the
             sunrise bell 32-64, closed hats from 48; the countdown toms 60, 61, 62, 63
    64-128   lift-off: crash and the kick on every beat from 64 (firmer from 96); off-beat bass and
             off-beat hats, then octave bass and sixteenth hats from 96; claps on 2 and 4 80-112;
             the lead climbs in long notes from 96; riser 96-127.5, snare roll 112-127.5, kick
             eighths 124-127.5; silence 127.5-128
    128-192  cruising past a planet and a probe: BIG HIT at 128; the theme on the lead (128 and
             160, crash at 160), half-time drums (kick on 1 and the and of 2, gated snare on 3),
             a gliding bass line, soft pads and an echoing arpeggio; tom fill 188-192
    192-256  greetings: the full groove (kick on every beat, claps, off-beat open hats, sixteenth
             hats, octave bass); call and response: the lead calls for two bars, the bass answers
             for two; a clear hit (crash, stab, tom) every 4 bars at 192, 208, 224 and 240; tom fill
             252-256
    256-320  UFOs, the break: augmented pads, a wobbling, gliding synth on the lead in tritones,
             a few arpeggio blips in dotted eighths, sparse drums (a kick every other bar, the
             toms' "pew", open hats); the kick returns on every beat at 304 with a riser and a
             snare roll 304-319.5; silence 319.5-320
    320-384  the machinery: crash at 320 and 352; every note track busy in sixteenths: kick with
             syncopations, claps and ghost snares, accented hats and ticks, the bass sequence,
             the lead's staccato riff, a three-octave arpeggio, off-beat chord stabs
    384-448  the disco floor: BIG HIT at 384; four on the floor with claps and open hats, octave
             bass, stabs on the and of 2 and 4, strings, the theme again (384, 416; crash at 416);
             riser 432-448, tom fill 444-448
    448-512  the tunnel and home: BIG HIT at 448; the peak 448-480 (everything, the theme
             doubled an octave up; crash at 464); the outro thins out: lead and stabs are gone at
             480, hats, claps, arpeggio and the octave bass at 488 (a long root to 496), the kick
             at 496; the tick of the count returns 496-504 over the pads; FINAL HIT at 504 (kick,
             boom, crash, gated snare, D major 9 on chords, lead and bass) that rings out and
             fades to silence 509-512
"""
import numpy as np

from tools.music import midi_writer, synth, voices
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length
from tools.music.voices import cached

TITLE = "Quelmark Star System"
BPM = 160.0
LENGTH_BEATS = 512
STREAM = "data/music/quelmark-star-system.mp3"
NOTES = "data/music/quelmark-star-system.mid"
TRACK_NAMES = ("Kick", "Snare", "Hats", "Bass", "Lead", "Arp", "Chords")

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
BAR = 4
CHORD_BEATS = 8
HIT = 1 / 16
RELEASE_GAP = 1 / 32

LAUNCH, LIFT_OFF, CRUISE, GREETINGS, UFOS, MACHINERY, DISCO, TUNNEL, END = range(0, 513, 64)
OUTRO, FINAL_HIT = 480, 504
BIG_HITS = (CRUISE, DISCO, TUNNEL, FINAL_HIT)
GREETING_HITS = (192, 208, 224, 240)
# The whole mix, tails included, stops for half a beat before the cruise and the machinery.
SILENCES = ((127.5, 128), (319.5, 320))

KICK, BOOM = 36, 24
SNARE, CLAP = 38, 39
TOMS = (50, 48, 47, 45)  # high to low
TICK, HAT, OPEN_HAT, CRASH, RISER = 37, 42, 46, 49, 60
TOM_HZ = {50: 196.0, 48: 165.0, 47: 139.0, 45: 110.0}

CHORDS = (
    (62, 66, 69, 73),  # D major 7: D F sharp A C sharp
    (59, 62, 66, 69),  # B minor 7: B D F sharp A
    (59, 62, 66, 67),  # G major 7: B D F sharp G
    (61, 64, 69, 71),  # A add 9: C sharp E A B
)
ROOTS = (38, 35, 31, 33)  # D2, B1, G1, A1
UFO_CHORDS = (
    (60, 64, 68, 74),  # C augmented with D
    (62, 66, 70, 76),  # D augmented with E
    (58, 62, 66, 72),  # B flat augmented with C
    (56, 60, 64, 70),  # A flat augmented with B flat
)
UFO_ROOTS = (36, 38, 34, 32)
# The machinery starts the cycle on B minor.
MACHINE_ORDER = (1, 2, 0, 3)
LAST_CHORD = (62, 66, 69, 73, 76)  # D major 9
LAST_ROOT = 38

# The theme over eight bars (beat in the phrase, length, key), one chord per two bars; the first
# ending stays open on A, the second leaps to the fifth.
THEME = (
    (0, 1.5, 69), (1.5, 1, 78), (2.5, 0.5, 76), (3, 1, 74),
    (4, 1.5, 73), (5.5, 0.5, 74), (6, 2, 76),
    (8, 1.5, 78), (9.5, 1, 74), (10.5, 1.5, 71),
    (12, 1, 69), (13, 0.5, 71), (13.5, 0.5, 74), (14, 2, 78),
    (16, 1.5, 79), (17.5, 1, 78), (18.5, 1.5, 74),
    (20, 1, 71), (21, 0.5, 74), (21.5, 0.5, 79), (22, 2, 78),
    (24, 1.5, 76), (25.5, 1, 73), (26.5, 1.5, 69),
)
FIRST_ENDING = ((28, 1, 71), (29, 1, 73), (30, 1.75, 76))
SECOND_ENDING = ((28, 1, 73), (29, 0.5, 76), (29.5, 0.5, 78), (30, 1.75, 81))
THEME_BEATS = 32
# (start, second ending, doubled an octave up)
THEME_PHRASES = ((128, False, False), (160, True, False), (384, False, False), (416, True, False),
                 (448, False, True))
# Greetings: the lead calls with the theme's bars 1-2 or 5-6 (over D or G), the bass answers.
CALLS = {0: [n for n in THEME if n[0] < 8], 1: [(b - 16, l, k) for b, l, k in THEME if 16 <= b < 24]}
# The bass's answer in eighths over the next two bars: semitones above the root.
ANSWER = (0, 12, 0, 12, 7, 12, 14, 12, 0, 12, 0, 12, 10, 12, 7, 5)
SUNRISE = ((32, 3, 66), (35, 1, 69), (36, 4, 73), (40, 3, 66), (43, 1, 69), (44, 4, 74),
           (48, 3, 67), (51, 1, 71), (52, 4, 74), (56, 3, 69), (59, 1, 73), (60, 3.75, 76))
CLIMB = ((96, 8, 69), (104, 8, 71), (112, 8, 74), (120, 4, 76), (124, 1, 78), (125, 1, 79), (126, 1, 81),
         (127, 0.5, 83))
# The machine riff over two bars of sixteenths: index into the chord (None rests), doubled to the
# octave above from index 4.
RIFF = (0, None, 2, 0, 4, None, 3, 1, 0, 2, None, 5, 3, None, 1, 2,
        0, None, 2, 4, 6, None, 4, 2, 5, 3, None, 1, 7, 5, 3, None)
# The machine bass over one bar of sixteenths: semitones above the root.
SEQUENCE = (0, 0, 12, 0, 7, 0, 12, 10, 0, 0, 12, 0, 14, 12, 7, 12)


def beats(start, end, step=1.0, offset=0.0):
    return [float(b) + offset for b in np.arange(start, end, step)]


def chord_slot(beat):
    """(keys, root) of the chord sounding at a beat."""
    i = int(beat // CHORD_BEATS) % 4
    if UFOS <= beat < MACHINERY:
        return UFO_CHORDS[i], UFO_ROOTS[i]
    if MACHINERY <= beat < DISCO:
        i = MACHINE_ORDER[i]
    return CHORDS[i], ROOTS[i]


def chord(beat):
    return chord_slot(beat)[0]


def root(beat):
    return chord_slot(beat)[1]


# --- Composition: (beat, key, velocity) hits and (start, end, key, velocity) notes ---------------

def four_on_the_floor(start, end, velocity=118):
    return [(b, KICK, velocity + (6 if b % BAR == 0 else 0)) for b in beats(start, end)]


def roll(start, end, key=SNARE):
    """Hits every half beat, then every quarter, then every eighth of a beat, rising."""
    span = end - start
    hits = beats(start, start + span / 2, 0.5) + beats(start + span / 2, start + 3 * span / 4, 0.25) + \
        beats(start + 3 * span / 4, end, 0.125)
    return [(b, key, int(50 + 74 * (b - start) / span)) for b in hits]


def tom_fill(start):
    """A bar of syndrum toms falling from high to low in eighths."""
    return [(b, TOMS[min(3, int(i // 2))], 100 + i * 3) for i, b in enumerate(beats(start, start + BAR, 0.5))]


def kick_hits():
    hits = four_on_the_floor(LIFT_OFF, 96, 96) + four_on_the_floor(96, 124)
    hits += [(b, KICK, 112) for b in beats(124, 127.5, 0.5)]
    for bar in beats(CRUISE, GREETINGS, BAR):
        hits += [(bar, KICK, 122), (bar + 1.5, KICK, 104)]
    hits += four_on_the_floor(GREETINGS, UFOS)
    hits += [(b, KICK, 118) for b in beats(UFOS, 304, 2 * BAR)] + four_on_the_floor(304, 319.5, 104)
    hits += four_on_the_floor(MACHINERY, DISCO) + [(bar + 2.75, KICK, 96) for bar in beats(MACHINERY, DISCO, BAR)]
    hits += four_on_the_floor(DISCO, 496) + [(FINAL_HIT, KICK, 127)]
    return hits + [(b, BOOM, 127) for b in BIG_HITS]


def snare_hits():
    hits = [(60 + i, TOMS[i], 90 + 8 * i) for i in range(4)]
    hits += [(b, CLAP, 112) for b in beats(80, 112, 2.0, 1.0)] + roll(112, 127.5)
    hits += [(bar + 2, SNARE, 120) for bar in beats(CRUISE, 188, BAR)] + tom_fill(188)
    hits += [(b, CLAP, 116) for b in beats(GREETINGS, 252, 2.0, 1.0)] + tom_fill(252)
    hits += [(b, TOMS[1], 110) for b in GREETING_HITS]
    hits += [(b, TOMS[(i % 2) * 3], 96) for i, b in enumerate(beats(UFOS, 304, CHORD_BEATS, 6.0))]
    hits += [(b, TOMS[2], 80) for b in beats(UFOS, 304, CHORD_BEATS, 7.5)] + roll(304, 319.5)
    for beat in beats(MACHINERY, DISCO):
        if beat % 2 == 1:
            hits.append((beat, CLAP, 118))
        ghosts = ((0.25, 44), (0.75, 56)) if beat % 2 == 0 else ((0.75, 60),)
        hits += [(beat + offset, SNARE, velocity) for offset, velocity in ghosts]
    hits += [(b, CLAP, 118) for b in beats(DISCO, 444, 2.0, 1.0)] + tom_fill(444)
    hits += [(b, CLAP, 120) for b in beats(TUNNEL, 488, 2.0, 1.0)]
    return hits + [(FINAL_HIT, SNARE, 127)]


def hats_hits():
    hits = [(b, TICK, 110 if b % BAR == 0 else 76) for b in beats(LAUNCH, LIFT_OFF)]
    hits += [(b, HAT, 60) for b in beats(48, LIFT_OFF, 1.0, 0.5)]
    hits += [(b, HAT, 80) for b in beats(LIFT_OFF, 96, 1.0, 0.5)]
    hits += [(b, HAT, 70 if b % 0.5 else 92) for b in beats(96, 127.5, 0.25)]
    for bar in beats(CRUISE, GREETINGS, BAR):
        hits += [(b, HAT, 84 if b % 1 else 66) for b in beats(bar, bar + 3.5, 0.5)] + [(bar + 3.5, OPEN_HAT, 90)]
    for start, end in ((GREETINGS, UFOS), (DISCO, TUNNEL), (TUNNEL, 488)):
        for beat in beats(start, end):
            hits += [(beat + 0.5, OPEN_HAT, 96), (beat, HAT, 70), (beat + 0.25, HAT, 86), (beat + 0.75, HAT, 78)]
    hits += [(bar + 3.5, OPEN_HAT, 84) for bar in beats(UFOS, 304, BAR)]
    hits += [(b, TICK, 64) for b in beats(UFOS, 304, 0.75) if b % BAR != 3.5]
    hits += [(b, HAT, 88) for b in beats(304, 319.5, 0.5)]
    accents = (110, 60, 84, 66)
    for beat in beats(MACHINERY, DISCO):
        hits += [(beat + s * 0.25, HAT, accents[s]) for s in range(4)] + [(beat + 0.5, TICK, 70)]
    hits += [(b, TICK, 110 if b % BAR == 0 else 76) for b in beats(496, FINAL_HIT)]
    crashes = (LIFT_OFF, CRUISE, 160) + GREETING_HITS + (MACHINERY, 352, DISCO, 416, TUNNEL, 464, FINAL_HIT)
    return hits + [(b, CRASH, 127 if b in BIG_HITS else 112) for b in crashes]


def octave_bass(start, end, velocity=104):
    """The hi-NRG bass: the root on the beat, its octave on the off-beat."""
    notes = []
    for beat in beats(start, end):
        r = root(beat)
        notes += [(beat, beat + 0.375, r, velocity), (beat + 0.5, beat + 0.875, r + 12, velocity + 12)]
    return notes


def bass_notes():
    notes = [(b, b + CHORD_BEATS - RELEASE_GAP, root(b), 80) for b in beats(32, LIFT_OFF, CHORD_BEATS)]
    notes += [(b, b + 0.375, root(b), 100) for b in beats(LIFT_OFF, 96, 1.0, 0.5)]
    notes += [n for n in octave_bass(96, 128) if n[0] < 127.5]
    for bar in beats(CRUISE, GREETINGS, BAR):
        r = root(bar)
        for offset, length, step in ((0, 1.5, 0), (1.5, 0.5, 12), (2, 1.5, 7), (3.5, 0.5, 12)):
            notes.append((bar + offset, bar + offset + length - RELEASE_GAP, r + step, 96))
    for unit in beats(GREETINGS, UFOS, 16):
        notes += octave_bass(unit, unit + 8)
        notes += [(b, b + 0.4375, root(b) + ANSWER[i], 116) for i, b in enumerate(beats(unit + 8, unit + 16, 0.5))]
    notes += [(b, b + CHORD_BEATS - RELEASE_GAP, root(b), 88) for b in beats(UFOS, 304, CHORD_BEATS)]
    notes += [(b, b + 0.375, 38, 104) for b in beats(304, 319.5, 1.0, 0.5)]
    for beat in beats(MACHINERY, DISCO, 0.25):
        step = SEQUENCE[int(round((beat % BAR) * 4))]
        notes.append((beat, beat + 0.1875, root(beat) + step, 112 if step else 96))
    notes += octave_bass(DISCO, 488, 108)
    notes += [(b, b + CHORD_BEATS - RELEASE_GAP, root(b), 92) for b in (488.0,)]
    return notes + [(FINAL_HIT, 510.0, LAST_ROOT, 120)]


def lead_notes():
    """(start, end, key, velocity)."""
    notes = [(b, b + length, key, 70) for b, length, key in SUNRISE]
    notes += [(b, b + length - RELEASE_GAP, key, 100) for b, length, key in CLIMB]
    for start, second, doubled in THEME_PHRASES:
        for beat, length, key in THEME + (SECOND_ENDING if second else FIRST_ENDING):
            notes.append((start + beat, start + beat + length, key, 112))
            if doubled:
                notes.append((start + beat, start + beat + length, key + 12, 96))
    for i, unit in enumerate(beats(GREETINGS, UFOS, 16)):
        notes += [(unit + b, unit + b + length, key, 116) for b, length, key in CALLS[i % 2]]
    for i, start in enumerate(beats(UFOS, MACHINERY, CHORD_BEATS)):
        low = chord(start)[1] + (0 if i % 2 else 2)
        notes += [(start, start + 5.5, low, 96), (start + 6, start + 7.75, low + 6, 90)]
    for beat in beats(MACHINERY, DISCO, 0.25):
        step = RIFF[int(round((beat % (2 * BAR)) * 4))]
        if step is not None:
            keys = chord(beat)
            notes.append((beat, beat + 0.1875, keys[step % 4] + 12 * (step // 4), 100))
    return notes + [(FINAL_HIT, 510.0, 74, 110)]


def arp_notes():
    """(start, end, key, velocity): one key at a time."""
    notes = []

    def run(start, end, step, pattern, shift=0, velocity=90):
        for i, beat in enumerate(beats(start, end, step)):
            octaves = 3 if pattern == "wide" else 2
            keys = [k + shift + 12 * o for o in range(octaves) for k in chord(beat)]
            cycle = list(range(len(keys)))
            if pattern == "updown":
                cycle += list(range(len(keys) - 2, 0, -1))
            notes.append((beat, beat + 0.75 * step, keys[cycle[i % len(cycle)]], velocity))

    run(LAUNCH, 32, 0.5, "up", -12, 70)
    run(32, 48, 0.5, "up", 0, 80)
    run(48, LIFT_OFF, 0.25, "up", 0, 86)
    run(LIFT_OFF, 127.5, 0.25, "updown", 0, 96)
    run(CRUISE, GREETINGS, 0.5, "up", 0, 80)
    run(GREETINGS, UFOS, 0.25, "updown", 0, 96)
    for i, beat in enumerate(beats(UFOS, 304, 0.75)):
        keys = chord(beat)
        notes.append((beat, beat + 0.375, keys[(i * 3) % 4] + 12 * (i % 3 == 1), 84))
    run(MACHINERY, DISCO, 0.25, "wide", -12, 100)
    run(DISCO, 488, 0.25, "updown", 0, 96)
    return notes


def chord_notes():
    """(start, end, key, velocity): pads at velocity up to 90, stabs (an octave up) above."""
    notes = []
    spans = ((LAUNCH, 127.5, 80), (CRUISE, UFOS, 72), (UFOS, 319.5, 76), (DISCO, FINAL_HIT, 70))
    for start, end, velocity in spans:
        for beat in beats(start, end, CHORD_BEATS):
            notes += [(beat, min(beat + CHORD_BEATS, end) - RELEASE_GAP, key, velocity) for key in chord(beat)]
    stabs = list(BIG_HITS[:3]) + list(GREETING_HITS)
    for beat in beats(MACHINERY, DISCO, 1.0, 0.5):
        notes += [(beat, beat + 0.25, key + 12, 100) for key in chord(beat)]
    for bar in beats(DISCO, OUTRO, BAR):
        stabs += [bar + 1.5, bar + 3.5]
    for beat in stabs:
        length = 1.5 if beat in BIG_HITS + GREETING_HITS else 0.375
        notes += [(beat, beat + length, key + 12, 120 if length > 1 else 104) for key in chord(beat)]
    notes += [(FINAL_HIT, 510.0, key, 110) for key in LAST_CHORD]
    return notes


def compose():
    """Every track of the note data, in the order of the MIDI file."""
    tracks = {name: Track(name) for name in TRACK_NAMES}
    for name, hits in (("Kick", kick_hits()), ("Snare", snare_hits()), ("Hats", hats_hits())):
        for beat, key, velocity in sorted(hits):
            tracks[name].note(beat, beat + {CRASH: 4.0, BOOM: 4.0}.get(key, HIT), key, velocity)
    for start, end in ((96, 127.5), (304, 319.5), (432, TUNNEL)):
        tracks["Hats"].note(start, end, RISER, 100)
    for name, notes in (("Bass", bass_notes()), ("Lead", lead_notes()), ("Arp", arp_notes()),
                        ("Chords", chord_notes())):
        for start, end, key, velocity in sorted(notes):
            tracks[name].note(start, end, key, velocity)
    for track in tracks.values():
        check_no_overlaps(track)
    return [tracks[name] for name in TRACK_NAMES]


def check_no_overlaps(track):
    """A key pressed again before its release would make one long note of two in the reader."""
    last_end = {}
    for start, end, key, _ in sorted(track.notes):
        if start < last_end.get(key, -1.0):
            raise AssertionError(f"{track.name}: key {key} at beat {start} overlaps its previous note")
        last_end[key] = end


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


def tick_sound(rng):
    """The count's tick: a short high ping over a click of noise."""
    n = int(0.05 * synth.RATE)
    t = synth.seconds(n)
    ping = np.sin(2 * np.pi * 2900.0 * t) * synth.decay(n, 0.012, attack=0.0003)
    return 0.7 * ping + 0.4 * synth.noise_hit(rng, 0.05, 0.004, 4000.0, 14000.0)


def render_drums(kick, snare, hats, rng, mix):
    kick_sound = synth.kick(length=0.32, start_hz=210.0, end_hz=52.0, sweep=0.025, tau=0.1, drive=2.6)
    boom = synth.boom(length=2.2, hz=40.0)
    for start, _, key, velocity in kick.notes:
        if key == KICK:
            mix.add(kick_sound * (0.4 * velocity / 127.0), at(start))
        else:
            mix.add(boom * 0.6, at(start), reverb=0.25)
    claps = [synth.clap(rng) for _ in range(3)]
    snares = [synth.snare(rng, length=0.22, tone_hz=210.0) for _ in range(3)]
    big_snare = synth.gated_snare(rng, gate=0.2)
    toms = {key: synth.syndrum(hz, length=0.6, fall=1.0, sweep=0.09, tau=0.2) for key, hz in TOM_HZ.items()}
    pews = {key: synth.syndrum(hz * 2.0, length=1.2, fall=2.5, sweep=0.35, tau=0.4) for key, hz in TOM_HZ.items()}
    for i, (start, _, key, velocity) in enumerate(sorted(snare.notes)):
        gain = velocity / 127.0
        if key == CLAP:
            mix.add(claps[i % 3] * (0.5 * gain), at(start), reverb=0.3, position=0.05)
        elif key == SNARE and (CRUISE <= start < GREETINGS or start == FINAL_HIT):
            mix.add(big_snare * (0.55 * gain), at(start), reverb=0.45, position=-0.05)
        elif key == SNARE:
            mix.add(snares[i % 3] * (0.4 * gain), at(start), reverb=0.2, position=-0.1)
        else:
            ufo = UFOS <= start < MACHINERY
            sound = pews[key] if ufo else toms[key]
            position = (-0.5, -0.2, 0.2, 0.5)[TOMS.index(key)]
            mix.add(sound * (0.34 * gain if ufo else 0.4 * gain), at(start), reverb=0.3, echo=0.35 if ufo else 0.1,
                    position=position)
    closed = [synth.hat(rng) for _ in range(4)]
    open_sound = synth.hat(rng, open_hat=True)
    ticks = [tick_sound(rng) for _ in range(2)]
    crash = synth.crash(rng, length=3.0)
    for i, (start, end, key, velocity) in enumerate(sorted(hats.notes)):
        gain = velocity / 127.0
        if key == HAT:
            mix.add(closed[i % 4] * (0.42 * gain), at(start), position=0.35 if i % 2 else 0.15)
        elif key == OPEN_HAT:
            mix.add(open_sound * (0.4 * gain), at(start), reverb=0.1, echo=0.1, position=-0.25)
        elif key == TICK:
            mix.add(ticks[i % 2] * (0.3 * gain), at(start), echo=0.2, position=0.5 if start % 2 else -0.5)
        elif key == CRASH:
            mix.add(crash * (0.2 * gain), at(start), reverb=0.4)
        else:
            n = at(end) - at(start)
            rise = synth.swept_noise(rng, n, 250.0, 11000.0, shape=1.7)
            x = np.linspace(0.0, 1.0, n)
            mix.add(rise * (x ** 1.6 * 0.15)[:, None], at(start), reverb=0.4, echo=0.2)


@cached
def bass_voice(key, n, brightness):
    """A saw-and-square bass through a resonant lowpass that snaps shut, over a sine sub."""
    length = n + int(0.015 * synth.RATE)
    t = synth.seconds(length)
    hz = np.full(length, synth.key_to_hz(key))
    cutoff = 150.0 + brightness * (2600.0 * np.exp(-t / 0.05) + 400.0)
    tone = synth.resonant_saw(hz, cutoff, 2.2, harmonics=40) * 0.45 + \
        synth.resonant_saw(hz * 1.003, cutoff, 2.2, harmonics=40, odd_only=True) * 0.3 + \
        np.sin(2 * np.pi * hz * t) * 0.25
    env = np.minimum(1.0, t / 0.002) * np.clip((length - np.arange(length)) / (0.015 * synth.RATE), 0.0, 1.0)
    return np.tanh(1.5 * tone * env)


def bass_brightness(beat):
    if beat < LIFT_OFF:
        return 0.0
    if beat < CRUISE:
        return round(0.3 + 0.5 * (beat - LIFT_OFF) / 64, 1)
    if CRUISE <= beat < GREETINGS:
        return 0.4
    if UFOS <= beat < 304:
        return 0.2
    return 0.8


def render_bass(bass, mix):
    duck = synth.sidechain(mix.n, mix.kicks, 0.6, 0.08).astype(np.float32)
    for start, end, key, velocity in bass.notes:
        n = at(end) - at(start)
        if end - start >= BAR:
            t = synth.seconds(n + int(0.3 * synth.RATE))
            env = np.minimum(1.0, t / 0.02) * np.clip(1.0 - (t - n / synth.RATE) / 0.3, 0.0, 1.0)
            hz = synth.key_to_hz(key)
            wobble = 1.0 + (0.006 * np.sin(2 * np.pi * 0.9 * t) if UFOS <= start < MACHINERY else 0.0)
            tone = np.sin(2 * np.pi * np.cumsum(hz * wobble) / synth.RATE) + 0.25 * np.sin(4 * np.pi * hz * t)
            mix.add(tone * env * (0.2 * velocity / 127.0), at(start))
            continue
        sound = bass_voice(key, n, bass_brightness(start))
        mix.add(sound * (0.22 * velocity / 127.0), at(start), echo=0.02, ducked=duck)


def lead_tone(key, gate, brightness):
    """Two detuned resonant saws whose filter opens on the attack and settles, with a late vibrato:
    the bright brassy lead."""
    length = gate + int(0.3 * synth.RATE)
    t = synth.seconds(length)
    vibrato = 1.0 + 0.006 * np.sin(2 * np.pi * 5.8 * t) * np.clip((t - 0.18) / 0.2, 0.0, 1.0)
    hz = synth.key_to_hz(key) * vibrato
    cutoff = synth.key_to_hz(key) * (2.0 + brightness * (10.0 * np.exp(-t / 0.12) + 4.0))
    left = synth.resonant_saw(hz * 2 ** (-7 / 1200), cutoff, 2.5, harmonics=40)
    right = synth.resonant_saw(hz * 2 ** (7 / 1200), cutoff, 2.5, harmonics=40)
    centre = synth.resonant_saw(hz * 0.5, cutoff, 1.2, harmonics=30, odd_only=True)
    env = synth.adsr(length, gate, 0.006, 0.3, 0.75, 0.18)
    stereo = np.stack([0.8 * left + 0.2 * right, 0.2 * left + 0.8 * right], axis=-1) + synth.pan(centre, 0.0) * 0.3
    return stereo * env[:, None]


@cached
def bell_voice(key, gate):
    """An FM bell with an inharmonic ring: the sunrise."""
    length = gate + int(1.2 * synth.RATE)
    t = synth.seconds(length)
    hz = synth.key_to_hz(key)
    index = 2.2 * np.exp(-t / 0.4)
    tone = np.sin(2 * np.pi * hz * t + index * np.sin(2 * np.pi * 3.5 * hz * t))
    return synth.pan(tone * synth.decay(length, 0.9, attack=0.004), 0.0)


@cached
def wobble_voice(key, gate):
    """The UFO: a resonant saw whose filter wobbles three times a beat, sliding up into its pitch
    with a wide, slow vibrato."""
    length = gate + int(0.4 * synth.RATE)
    t = synth.seconds(length)
    slide = 2.0 ** (-(1.0 - np.minimum(1.0, t / 0.25)) / 12.0)
    hz = synth.key_to_hz(key) * slide * (1.0 + 0.012 * np.sin(2 * np.pi * 4.3 * t))
    rate = 3.0 * BPM / 60.0
    cutoff = 350.0 + 2600.0 * (0.5 + 0.5 * np.sin(2 * np.pi * rate * t - np.pi / 2)) ** 2
    tone = synth.resonant_saw(hz, cutoff, 6.0, harmonics=40)
    env = synth.adsr(length, gate, 0.08, 0.5, 0.85, 0.35)
    return synth.pan(np.tanh(1.4 * tone) * env, 0.0)


def render_lead(lead, mix):
    tones = cached(lead_tone)
    for start, end, key, velocity in lead.notes:
        gate = at(end) - at(start)
        gain = velocity / 127.0
        if start < LIFT_OFF:
            mix.add(bell_voice(key, gate) * (0.16 * gain), at(start), reverb=0.45, echo=0.45, position=0.2)
        elif UFOS <= start < MACHINERY:
            mix.add(wobble_voice(key, gate) * (0.24 * gain), at(start), reverb=0.4, echo=0.45)
        elif MACHINERY <= start < DISCO:
            mix.add(tones(key, gate, 0.7) * (0.26 * gain), at(start), reverb=0.15, echo=0.2, ducked=True)
        elif velocity == 96:
            mix.add(tones(key, gate, 0.9) * (0.11 * gain), at(start), reverb=0.35, echo=0.35)
        else:
            echo = 0.4 if CRUISE <= start < GREETINGS else 0.25
            mix.add(tones(key, gate, 0.8) * (0.26 * gain), at(start), reverb=0.3, echo=echo)


@cached
def arp_pluck(key, brightness):
    """A square pluck whose filter snaps shut: the glassy blips of the arpeggio."""
    length = int(0.28 * synth.RATE)
    t = synth.seconds(length)
    hz = np.full(length, synth.key_to_hz(key))
    cutoff = synth.key_to_hz(key) * (1.2 + 12.0 * brightness * np.exp(-t / 0.04))
    tone = synth.resonant_saw(hz, cutoff, 3.0, harmonics=30, odd_only=True) * 0.7 + \
        np.sin(2 * np.pi * 2 * hz * t) * 0.2 * np.exp(-t / 0.05)
    return tone * synth.decay(length, 0.08, attack=0.001)


def arp_brightness(beat):
    if beat < LIFT_OFF:
        return 0.2 + 0.5 * beat / LIFT_OFF
    if beat < CRUISE:
        return 0.5 + 0.4 * (beat - LIFT_OFF) / 64
    if CRUISE <= beat < GREETINGS:
        return 0.5
    return 0.9


def render_arp(arp, mix):
    for i, (start, _, key, velocity) in enumerate(arp.notes):
        brightness = round(arp_brightness(start) * 20) / 20
        level = 0.17 * velocity / 127.0
        echo = 0.55 if (CRUISE <= start < GREETINGS or UFOS <= start < MACHINERY) else 0.3
        mix.add(arp_pluck(key, brightness) * level, at(start), reverb=0.2, echo=echo, ducked=True,
                position=-0.5 if i % 2 else 0.5)


PAD = voices.PadShape(tail=1.0, detune=16.0, opening=5500.0, attack=0.6, release=0.9)


@cached
def pad_voice(keys, gate, brightness):
    """Strings: a supersaw pad."""
    return voices.supersaw_pad(keys, gate, brightness, PAD)


BIG_STAB = voices.StabShape(tail=0.8, cutoff_floor=700.0, cutoff_swing=6000.0, fall=0.25,
                            attack=0.003, decay=0.15, sustain=0.6)
SMALL_STAB = voices.StabShape(tail=0.12, cutoff_floor=700.0, cutoff_swing=6000.0, fall=0.06,
                              attack=0.003, decay=0.05, sustain=0.3)


@cached
def stab_voice(keys, gate, big):
    """A brass stab whose filter falls fast from bright to warm."""
    return voices.saw_stab(keys, gate, BIG_STAB if big else SMALL_STAB)


def pad_brightness(beat):
    if beat < LIFT_OFF:
        return round(0.08 + 0.3 * beat / LIFT_OFF, 2)
    if beat < CRUISE:
        return round(0.4 + 0.3 * (beat - LIFT_OFF) / 64, 2)
    if beat >= FINAL_HIT:
        return 0.5
    return {CRUISE: 0.35, UFOS: 0.25, DISCO: 0.6}[max(s for s in (CRUISE, UFOS, DISCO) if s <= beat)]


def pad_level(beat):
    if beat >= FINAL_HIT:
        return 0.3
    if beat < CRUISE or beat >= 496:
        return 0.27
    if GREETINGS <= beat < UFOS:
        return 0.12
    return 0.2


def render_chords(chords, mix):
    groups = {}
    for start, end, key, velocity in chords.notes:
        groups.setdefault((start, end, velocity), []).append(key)
    for (start, end, velocity), keys in sorted(groups.items()):
        gate = at(end) - at(start)
        if velocity <= 90 or start == FINAL_HIT:
            sound = pad_voice(tuple(keys), gate, pad_brightness(start))
            mix.add(sound * pad_level(start), at(start), reverb=0.45, ducked=True)
        else:
            big = end - start > 1
            level = 0.44 if big else (0.22 if MACHINERY <= start < DISCO else 0.24)
            mix.add(stab_voice(tuple(keys), gate, big) * level, at(start), reverb=0.3, echo=0.15 if big else 0.1,
                    ducked=not big)


def render(tracks, seconds=None):
    """The stereo mix of the composed tracks, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    kick, snare, hats, bass, lead, arp, chords = (track.before(n / SAMPLES_PER_BEAT) for track in tracks)
    rng = np.random.default_rng(8160)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, key, _ in kick.notes if key == KICK], 0.4, 0.08)
    render_drums(kick, snare, hats, rng, mix)
    render_bass(bass, mix)
    render_chords(chords, mix)
    render_arp(arp, mix)
    render_lead(lead, mix)
    mix.return_sends(rng, at(0.75), 0.38, echo_dry=0.4, echo_room=0.25, room_gain=0.3, length=2.6, decay_s=2.2)
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    mix.fade_out(at(509), at(LENGTH_BEATS))
    return mix.dry


def write_notes(path, tracks):
    midi_writer.write(path, BPM, tracks)
