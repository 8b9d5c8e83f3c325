"""The music of "Quelmark Recycling System": a playful, bouncy electro-funk / synth-pop ride on a
train through a recycling plant, at 140 beats per minute in A minor (C major for the circus).

One show beat is a quarter note (0.4286 s, 18900 samples), a bar is 4 beats; sections are 8 or 16
bars and start on 8-bar boundaries. This module is the one source of the audio and of the note
data: compose() writes every note into the MIDI tracks, whose tempo is 140 quarter notes per
minute (no multiplier), and render() plays exactly those notes. The production's beat offset of
-0.04 shifts only what the show reads: the song's first downbeat (the station chime at beat 0) is
sample 0 of the stream and is heard 17 ms before the show's beat 0, so it starts clean on the
first frame instead of being cut or late.

Chords, one per two bars (8 beats) from beat 0: A minor 7, F major 7, C add 9, G 7; the song
ends on A minor 7 from beat 432. The circus
bounces over one chord a bar in C (C C G7 G7 G7 G7 C C / C C F F C G7 C C); the typewriter break
drifts through F major 7, E minor 7, D minor 7 and E sus 4.

Note tracks, in file order (track 14 drives the keyboard act: every key of it is within 48..108,
asserted by compose(); the lead stays mostly within 60..84):
    0 Kick     kick 36
    1 Snare    snare 38 (ghosts, the circus's brushes, rolls), clap 39
    2 Hats     pedal chug 44 (the train), closed 42, open 46
    3 Bass     funk line, octave bass, the plant's sequence, sub roots
    4 Chords   pads and synth stabs (stabs an octave above the pads)
    5 Arp      the arpeggio, one key at a time
    6 Whistle  the train's whistle: a chord of three keys (67 71 76) per toot
    7 Clanks   big clank 60, small clank 62, anvil ping 64, press 65 (recycling)
    8 Ticks    clock and typewriter: tick 70, space 72, carriage return 60, bell 84
    9 Laser    charge 48, big laser 72, zap 84
    10 Tuba    the circus's oom: root and fifth on beats 1 and 3
    11 Glock   the station chime, the circus's bells
    12 Perc    cowbell 56, woodblocks 76 and 77
    13 FX      crash 49, riser 60, impact 24
    14 Keys    the keyboard lead
    15 Brass   the circus's pah on 2 and 4, the laser drop's brass hits

Arrangement (show beats; the lead choreographs from these):
    0-32     the station: chime at 0 (ding 0, dong 1, ding 2), the station clock's tick on every
             beat, soft pads; the lead hums long notes from 16; the steam chug on every beat from
             16; "all aboard" whistle 28 and 30
    32-64    departure: the couplings clank at 32, 33.5 and 34.25; the chug speeds up (quarters
             32, eighths 40, sixteenths 48); eighth roots in the bass from 32, octave bass 48-60,
             driving eighths 60-64; the rising eighth arpeggio; the lead climbs in long notes;
             kick on every beat from 48; riser 48-64, whistle 60, snare roll 60-64
    64-128   the spectrum groove: crash at 64 and 96; electro-funk drums (kick on 1, the a of 1,
             3 and the and of 3; claps on 2 and 4; ghost snares; sixteenth hats, open hats on the
             and of 2 and 4), funk bass, off-beat chord stabs, sixteenth arpeggio, cowbell; the
             theme on the lead at 64 and 96; a clank on the and of 4 of every 4th bar (79.5, 95.5,
             111.5, 127.5); whistle 124
    128-192  the clowns' circus: crash at 128; oompah (kick and tuba on 1 and 3, brass pah and
             brushes on 2 and 4), woodblock clip-clop, the circus tune on the lead with glock
             bells in bars 7-8 and 15-16; crash at 160; whistle 188
    192-256  the keyboard solo: crash at 192 and 224; the groove again under a sixteenth-note
             solo in A minor pentatonic, soft pads and stabs; the solo runs up to its top C at
             252-254.25 and holds it to 256
    256-288  the break (ASCII fire, typewriter): no drums until 280; pads; four typed lines of
             two bars (256, 264, 272, 280), each with its bell at +7 and the carriage return at
             +7.5; sparse lead notes; the laser charges 280-287.5 with a riser, the kick on every
             beat from 280 (eighths from 284) and a snare roll 284-287.5; silence 287.5-288
    288-352  the laser drop: BIG HIT at 288 (impact, crash, big laser, brass) and at 320;
             four on the floor, claps, sixteenth hats with open off-beats, octave bass, stabs,
             sixteenth arpeggio, the theme on the lead (288, 320); laser zaps on the and of 4 of
             every second bar (295.5, 303.5, ...); brass hits on the and of 3 of every second bar
             but the big hits' (302.5, 310.5, 318.5, 334.5, 342.5, 350.5)
    352-416  the recycling plant: crash at 352 and 384; clanks in a machine rhythm every bar (big
             1, small the a of 1 and the and of 2, ping the e of 3, big the and of 3, press the
             and of 4); the chug in sixteenths; four on the floor; the bass sequence; the lead's
             staccato riff; double zaps in every fourth bar (367, 367.5, 383, ...); whistle 384;
             riser 400-416, snare roll 412-416
    416-448  the train leaves: crash and impact at 416; the theme's first four bars on the lead,
             its last note 432-438; the chug slows (sixteenths, eighths 424, quarters 432, gone
             at 440); the kick stops at 432; whistles going away 424 and 436; the station chime
             440; the clock ticks 440-446; the couplings clank at 444 and 445.5; fades out
             444-448
"""
import numpy as np

from tools.music import machines, midi_writer, synth, voices
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length
from tools.music.voices import cached

TITLE = "Quelmark Recycling System"
BPM = 140.0
LENGTH_BEATS = 448
STREAM = "data/music/tindrel2020.mp3"
NOTES = "data/music/tindrel2020.mid"
TRACK_NAMES = ("Kick", "Snare", "Hats", "Bass", "Chords", "Arp", "Whistle", "Clanks", "Ticks", "Laser",
               "Tuba", "Glock", "Perc", "FX", "Keys", "Brass")
KEYBOARD_TRACK = 14
# The keyboard's 61 keys: note n lights key n - 48.
KEYBOARD_KEYS = (48, 108)

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
BAR = 4
CHORD_BEATS = 8
HIT = 1 / 16
RELEASE_GAP = 1 / 32

(STATION, DEPARTURE, GROOVE, CIRCUS, SOLO, BREAK, LASER, PLANT, OUTRO, END) = (
    0, 32, 64, 128, 192, 256, 288, 352, 416, 448)
BIG_HITS = (LASER, 320)
CRASHES = (GROOVE, 96, CIRCUS, 160, SOLO, 224, LASER, 320, PLANT, 384, OUTRO)
IMPACTS = BIG_HITS + (OUTRO,)
# The whole mix, tails included, stops for half a beat before the laser drop.
SILENCES = ((287.5, 288),)
FADE = (444, 448)
LAST_CHORD = 432

KICK = 36
SNARE, CLAP = 38, 39
CHUG, HAT, OPEN_HAT = 44, 42, 46
WHISTLE = (67, 71, 76)
BIG_CLANK, SMALL_CLANK, PING, PRESS = 60, 62, 64, 65
TICK, SPACE, RETURN, BELL = 70, 72, 60, 84
CHARGE, BIG_LASER, ZAP = 48, 72, 84
COWBELL, BLOCK_HIGH, BLOCK_LOW = 56, 76, 77
CRASH, RISER, IMPACT = 49, 60, 24

CHORDS = (
    (57, 60, 64, 67),  # A minor 7: A C E G
    (53, 57, 60, 64),  # F major 7: F A C E
    (55, 60, 62, 64),  # C add 9: G C D E
    (55, 59, 62, 65),  # G 7: G B D F
)
ROOTS = (33, 29, 36, 31)  # A1, F1, C2, G1
BREAK_CHORDS = ((53, 57, 60, 64), (52, 55, 59, 62), (50, 53, 57, 60), (52, 57, 59, 64))
BREAK_ROOTS = (29, 28, 26, 28)
# The circus: one chord a bar over 16 bars.
CIRCUS_BARS = "C C G G G G C C C C F F C G C C".split()
CIRCUS_CHORDS = {"C": (60, 64, 67), "G": (59, 65, 67), "F": (60, 65, 69)}
CIRCUS_ROOTS = {"C": (36, 31), "G": (31, 38), "F": (29, 36)}  # root, the fifth below or above

# The theme over eight bars (beat in the phrase, length, key), one chord per two bars.
THEME = (
    (0, 0.5, 76), (0.75, 0.25, 74), (1, 0.5, 72), (1.5, 0.5, 69), (2.5, 0.5, 72), (3, 0.5, 76), (3.5, 0.5, 79),
    (4, 1.5, 81), (5.5, 0.5, 79), (6, 1, 76), (7, 0.5, 74), (7.5, 0.5, 72),
    (8, 0.5, 69), (8.5, 0.5, 72), (9, 0.75, 77), (9.75, 0.25, 76), (10, 0.5, 72), (10.5, 1, 69), (11.5, 0.5, 72),
    (12, 2, 76), (14, 0.5, 74), (14.5, 0.5, 76), (15, 1, 77),
    (16, 0.5, 79), (16.5, 0.5, 76), (17, 0.5, 72), (17.5, 0.5, 76), (18, 0.75, 79), (18.75, 0.25, 81), (19, 1, 79),
    (20, 1.5, 76), (21.5, 0.5, 74), (22, 1, 72), (23, 1, 74),
    (24, 0.5, 71), (24.5, 0.5, 74), (25, 1, 79), (26, 0.5, 77), (26.5, 0.5, 76), (27, 1, 74),
    (28, 1, 71), (29, 0.5, 72), (29.5, 0.5, 74), (30, 1.75, 76),
)
THEME_STARTS = (GROOVE, 96, LASER, 320)
# The circus tune over 16 bars: staccato, with chromatic neighbours.
CIRCUS_TUNE = (
    (0, 0.5, 76), (0.5, 0.5, 75), (1, 0.5, 76), (1.5, 0.5, 79), (2, 1, 84), (3, 1, 79),
    (4, 0.5, 76), (4.5, 0.5, 75), (5, 0.5, 76), (5.5, 0.5, 72), (6, 1, 67), (7, 1, 72),
    (8, 0.5, 74), (8.5, 0.5, 73), (9, 0.5, 74), (9.5, 0.5, 77), (10, 1, 83), (11, 1, 77),
    (12, 0.5, 74), (12.5, 0.5, 73), (13, 0.5, 74), (13.5, 0.5, 71), (14, 1, 67), (15, 1, 71),
    (16, 0.5, 65), (16.5, 0.5, 67), (17, 0.5, 71), (17.5, 0.5, 74), (18, 0.5, 77), (18.5, 0.5, 76), (19, 1, 74),
    (20, 0.5, 77), (20.5, 0.5, 76), (21, 0.5, 75), (21.5, 0.5, 74), (22, 1, 71), (23, 1, 67),
    (24, 0.5, 64), (24.5, 0.5, 67), (25, 0.5, 72), (25.5, 0.5, 76), (26, 1, 79), (27, 0.5, 78), (27.5, 0.5, 79),
    (28, 1.5, 84), (29.5, 0.5, 79), (30, 1, 72), (31, 1, 60),
    (32, 0.5, 76), (32.5, 0.5, 75), (33, 0.5, 76), (33.5, 0.5, 79), (34, 1, 84), (35, 1, 79),
    (36, 0.5, 76), (36.5, 0.5, 75), (37, 0.5, 76), (37.5, 0.5, 72), (38, 1, 67), (39, 1, 72),
    (40, 0.5, 77), (40.5, 0.5, 76), (41, 0.5, 77), (41.5, 0.5, 81), (42, 1, 84), (43, 1, 81),
    (44, 0.5, 77), (44.5, 0.5, 76), (45, 0.5, 77), (45.5, 0.5, 72), (46, 1, 69), (47, 1, 65),
    (48, 0.5, 64), (48.5, 0.5, 67), (49, 0.5, 72), (49.5, 0.5, 76), (50, 1, 79), (51, 1, 76),
    (52, 0.5, 74), (52.5, 0.5, 77), (53, 0.5, 79), (53.5, 0.5, 83), (54, 1, 77), (55, 1, 74),
    (56, 1, 72), (57, 0.5, 76), (57.5, 0.5, 79), (58, 2, 84),
    (60, 0.5, 79), (60.5, 0.5, 76), (61, 0.5, 72), (61.5, 0.5, 67), (62, 1.5, 60),
)
# The glock doubles the tune an octave up in these bars of the circus.
GLOCK_BARS = (6, 7, 14, 15)
# The keyboard solo: A minor pentatonic from A3, a rhythm cell per bar and a walk over the scale.
PENTATONIC = (57, 60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84)
SOLO_CELLS = {
    "A": ((0, 0.5), (0.5, 0.25), (0.75, 0.25), (1, 0.5), (1.5, 0.5), (2, 0.75), (2.75, 0.25), (3, 1)),
    "B": tuple((i * 0.25, 0.25) for i in range(8)) + ((2, 0.5), (2.5, 0.5), (3, 1)),
    "C": ((0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 0.5), (3.5, 0.5)),
    "D": ((0, 0.25), (0.25, 0.25), (0.5, 0.5), (1, 0.5), (1.5, 0.25), (1.75, 0.25), (2, 2)),
}
SOLO_BARS = "ABCD ABAD CBCD BBB".replace(" ", "")
SOLO_STEPS = (1, 1, -1, 2, -1, -2, 1, 1, 1, -2, -1, 2, 1, -1, -1, 1, 2, -3, 1, 1)
# The plant's staccato riff: eighths through the chord's keys an octave up.
RIFF = (0, 2, 1, 3, 0, 2, 3, 1)
# The plant's bass over one bar of sixteenths: semitones above the root.
SEQUENCE = (0, 0, 12, 0, 7, 0, 12, 10, 0, 0, 12, 0, 14, 12, 7, 12)
# The funk bass over one bar: (beat, length, semitones above the root).
FUNK_BASS = ((0, 0.375, 0), (0.75, 0.25, 0), (1, 0.25, 12), (1.5, 0.375, 7), (2, 0.375, 0), (2.75, 0.25, 7),
             (3, 0.25, 12), (3.5, 0.375, 5))
FUNK_KICK = (0, 0.75, 2, 2.5)
# A typed line: seven beats of sixteenths (x key, o space, . nothing), then the bell and the return.
TYPING = "xx.x.xxo.x.xx.xo..xxx.x.o.xx"
# The plant's machine over one bar: (beat, clank key).
MACHINE = ((0, BIG_CLANK), (0.75, SMALL_CLANK), (1.5, SMALL_CLANK), (2.25, PING), (2.5, BIG_CLANK), (3.5, PRESS))


def beats(start, end, step=1.0, offset=0.0):
    return [float(b) + offset for b in np.arange(start, end, step)]


def chord_slot(beat):
    """(keys, root) of the chord sounding at a beat."""
    if CIRCUS <= beat < SOLO:
        name = CIRCUS_BARS[int((beat - CIRCUS) // BAR)]
        return CIRCUS_CHORDS[name], CIRCUS_ROOTS[name][0]
    i = 0 if beat >= LAST_CHORD else int(beat // CHORD_BEATS) % 4
    if BREAK <= beat < LASER:
        return BREAK_CHORDS[i], BREAK_ROOTS[i]
    return CHORDS[i], ROOTS[i]


def chord(beat):
    return chord_slot(beat)[0]


def root(beat):
    return chord_slot(beat)[1]


# --- Composition: (beat, key, velocity) hits and (start, end, key, velocity) notes ---------------

def roll(start, end, key=SNARE):
    """Hits every half beat, then every quarter, then every eighth of a beat, rising."""
    span = end - start
    hits = beats(start, start + span / 2, 0.5) + beats(start + span / 2, start + 3 * span / 4, 0.25) + \
        beats(start + 3 * span / 4, end, 0.125)
    return [(b, key, int(50 + 74 * (b - start) / span)) for b in hits]


def four_on_the_floor(start, end, velocity=116):
    return [(b, KICK, velocity + (6 if b % BAR == 0 else 0)) for b in beats(start, end)]


def funk_kick(start, end):
    return [(bar + b, KICK, 122 if b == 0 else 104) for bar in beats(start, end, BAR) for b in FUNK_KICK]


def kick_hits():
    hits = four_on_the_floor(48, GROOVE, 104) + funk_kick(GROOVE, CIRCUS)
    hits += [(bar + b, KICK, 118 if b == 0 else 100) for bar in beats(CIRCUS, SOLO, BAR) for b in (0, 2)]
    hits += funk_kick(SOLO, BREAK)
    hits += four_on_the_floor(280, 284, 96) + [(b, KICK, 104) for b in beats(284, 287.5, 0.5)]
    hits += four_on_the_floor(LASER, PLANT) + four_on_the_floor(PLANT, OUTRO)
    hits += [(bar + 3.75, KICK, 96) for bar in beats(PLANT, 400, BAR)]
    return hits + four_on_the_floor(OUTRO, 432, 110)


def snare_hits():
    hits = roll(60, GROOVE)
    for start, end in ((GROOVE, CIRCUS), (SOLO, BREAK), (LASER, OUTRO)):
        hits += [(b, CLAP, 116) for b in beats(start, end, 2.0, 1.0)]
    for start, end in ((GROOVE, CIRCUS), (SOLO, BREAK)):
        hits += [(bar + b, SNARE, v) for bar in beats(start, end, BAR) for b, v in ((0.5, 40), (2.25, 48), (3.75, 56))]
    hits += [(b, SNARE, 84) for b in beats(CIRCUS, SOLO, 2.0, 1.0)]
    hits += roll(284, 287.5) + roll(412, OUTRO)
    return [hit for hit in hits if not (412 <= hit[0] < OUTRO and hit[1] == CLAP)]


def chug(start, end, step, velocity):
    """The train: pedal-hat chugs whose first of every four is the loudest."""
    return [(b, CHUG, velocity if i % 4 == 0 else int(velocity * (0.6 if i % 2 else 0.78)))
            for i, b in enumerate(beats(start, end, step))]


def sixteenth_hats(start, end, open_hats=True):
    accents = (96, 60, 80, 64)
    hits = [(b + s * 0.25, HAT, accents[s]) for b in beats(start, end) for s in range(4)
            if not (open_hats and s == 2 and b % 2 == 1)]
    if open_hats:
        hits += [(b + 0.5, OPEN_HAT, 92) for b in beats(start, end, 2.0, 1.0)]
    return hits


def hats_hits():
    hits = chug(16, DEPARTURE, 1.0, 70) + chug(DEPARTURE, 40, 1.0, 84) + chug(40, 48, 0.5, 86)
    hits += chug(48, GROOVE, 0.25, 90)
    hits += sixteenth_hats(GROOVE, CIRCUS)
    hits += [(b, HAT, 84 if b % 1 else 60) for b in beats(CIRCUS, SOLO, 0.5)]
    hits += sixteenth_hats(SOLO, BREAK)
    hits += sixteenth_hats(LASER, PLANT)
    hits += chug(PLANT, OUTRO, 0.25, 96) + [(b + 0.5, OPEN_HAT, 84) for b in beats(PLANT, OUTRO, 2.0)]
    return hits + chug(OUTRO, 424, 0.25, 92) + chug(424, 432, 0.5, 84) + chug(432, 440, 1.0, 72)


def tick_hits():
    hits = [(b, TICK, 90 if b % BAR == 0 else 64) for b in beats(STATION, DEPARTURE)]
    for line, start in enumerate(beats(BREAK, LASER, 2 * BAR)):
        pattern = TYPING[(line * 5) % len(TYPING):] + TYPING[:(line * 5) % len(TYPING)]
        for i, c in enumerate(pattern):
            if c != ".":
                hits.append((start + i * 0.25, TICK if c == "x" else SPACE, 96 if c == "x" else 110))
        hits += [(start + 7, BELL, 100), (start + 7.5, RETURN, 104)]
    return hits + [(b, TICK, 90 if b % BAR == 0 else 64) for b in beats(440, 446)]


def clank_hits():
    hits = [(32, BIG_CLANK, 120), (33.5, SMALL_CLANK, 110), (34.25, PING, 80)]
    hits += [(bar + 3.5, SMALL_CLANK, 100) for bar in beats(GROOVE + 3 * BAR, CIRCUS, 4 * BAR)]
    for bar in beats(PLANT, OUTRO, BAR):
        hits += [(bar + b, key, 118 if key == BIG_CLANK else 100) for b, key in MACHINE]
    return hits + [(444, BIG_CLANK, 90), (445.5, SMALL_CLANK, 80)]


def perc_hits():
    hits = []
    for start, end in ((GROOVE, CIRCUS), (SOLO, BREAK)):
        hits += [(bar + b, COWBELL, v) for bar in beats(start, end, 2 * BAR) for b, v in ((2.5, 90), (3.75, 70), (6.5, 90))]
    hits += [(b, BLOCK_HIGH if b % 1 == 0 else BLOCK_LOW, 96 if b % 1 == 0 else 80) for b in beats(CIRCUS, SOLO, 0.5)]
    return hits


def fx_hits():
    return [(b, CRASH, 127 if b in IMPACTS else 112) for b in CRASHES] + [(b, IMPACT, 127) for b in IMPACTS]


def laser_notes():
    notes = [(280.0, 287.5, CHARGE, 100)]
    notes += [(b, b + 4.0, BIG_LASER, 127) for b in BIG_HITS]
    notes += [(bar + 3.5, bar + 3.75, ZAP, 110) for bar in beats(LASER, PLANT, 2 * BAR, BAR)]
    notes += [(bar + b, bar + b + 0.25, ZAP, 96) for bar in beats(PLANT, OUTRO, 4 * BAR, 3 * BAR) for b in (3.0, 3.5)]
    return notes


def whistle_notes():
    toots = ((28, 29.5), (30, 31.5), (60, 61.5), (124, 126.5), (188, 190), (384, 386), (424, 429), (436, 442))
    return [(start, end, key, 110) for start, end in toots for key in WHISTLE]


def bass_notes():
    notes = [(b, b + 0.375, root(b), 96) for b in beats(DEPARTURE, 48, 0.5)]
    notes += octave_bass(48, 60) + [(b, b + 0.375, root(b), 110) for b in beats(60, GROOVE, 0.5)]
    for start, end in ((GROOVE, CIRCUS), (SOLO, BREAK)):
        for bar in beats(start, end, BAR):
            notes += [(bar + b, bar + b + length, root(bar) + step, 116 if b == 0 else 104) for b, length, step in FUNK_BASS]
    notes += [(b, b + CHORD_BEATS - RELEASE_GAP, root(b), 84) for b in beats(BREAK, 280, CHORD_BEATS)]
    notes += [(280.0, 287.5, root(280), 92)]
    notes += octave_bass(LASER, PLANT, 110)
    for beat in beats(PLANT, OUTRO, 0.25):
        step = SEQUENCE[int(round((beat % BAR) * 4))]
        notes.append((beat, beat + 0.1875, root(beat) + step, 112 if step else 100))
    return notes + octave_bass(OUTRO, 432, 104) + [(432.0, 440.0, root(432), 100)]


def octave_bass(start, end, velocity=104):
    """The root on the beat, its octave on the off-beat."""
    notes = []
    for beat in beats(start, end):
        r = root(beat)
        notes += [(beat, beat + 0.375, r, velocity), (beat + 0.5, beat + 0.875, r + 12, velocity + 10)]
    return notes


def tuba_notes():
    notes = []
    for bar in beats(CIRCUS, SOLO, BAR):
        low, other = CIRCUS_ROOTS[CIRCUS_BARS[int((bar - CIRCUS) // BAR)]]
        notes += [(bar, bar + 0.75, low, 112), (bar + 2, bar + 2.75, other, 104)]
    return notes


def brass_notes():
    notes = []
    for bar in beats(CIRCUS, SOLO, BAR):
        notes += [(bar + b, bar + b + 0.4, key, 100) for b in (1.0, 3.0) for key in chord(bar)]
    for hit in BIG_HITS:
        notes += [(hit, hit + 2.0, key + 12, 124) for key in chord(hit)]
    for bar in beats(LASER, PLANT, 2 * BAR):
        if bar not in BIG_HITS:
            notes += [(bar + 6.5, bar + 7.0, key + 12, 110) for key in chord(bar)]
    return notes


def chord_notes():
    """(start, end, key, velocity): pads at velocity up to 90, stabs (an octave up) above."""
    notes = []
    spans = ((STATION, GROOVE, 72), (SOLO, BREAK, 64), (BREAK, 287.5, 70), (LASER, OUTRO, 60), (OUTRO, 446, 76))
    for start, end, velocity in spans:
        for beat in beats(start, end, CHORD_BEATS):
            notes += [(beat, min(beat + CHORD_BEATS, end) - RELEASE_GAP, key, velocity) for key in chord(beat)]
    stabs = []
    for start, end, pattern in ((GROOVE, CIRCUS, (0.75, 1.5, 2.75, 3.5)), (SOLO, BREAK, (1.5, 3.5)),
                                (LASER, PLANT, (0.5, 1.5, 2.5, 3.5)), (PLANT, OUTRO, (1.5, 3.5))):
        stabs += [bar + b for bar in beats(start, end, BAR) for b in pattern]
    for beat in stabs:
        notes += [(beat, beat + 0.25, key + 12, 104) for key in chord(beat)]
    return notes


def arp_notes():
    notes = []

    def run(start, end, step, velocity, shift=12):
        for i, beat in enumerate(beats(start, end, step)):
            keys = [k + shift + 12 * o for o in range(2) for k in chord(beat)]
            cycle = list(range(len(keys))) + list(range(len(keys) - 2, 0, -1))
            notes.append((beat, beat + 0.75 * step, keys[cycle[i % len(cycle)]], velocity))

    run(DEPARTURE, GROOVE, 0.5, 80)
    run(GROOVE, CIRCUS, 0.25, 84)
    run(LASER, PLANT, 0.25, 92)
    run(PLANT, OUTRO, 0.25, 84, 0)
    return notes


def glock_notes():
    notes = [(0.0, 1.0, 79, 110), (1.0, 2.0, 76, 104), (2.0, 4.0, 72, 110)]
    for start, length, key in CIRCUS_TUNE:
        if int(start // BAR) % 16 in GLOCK_BARS:
            notes.append((CIRCUS + start, CIRCUS + start + 0.75 * length, key + 12, 96))
    return notes + [(440.0, 441.0, 79, 100), (441.0, 442.0, 76, 96), (442.0, 446.0, 72, 100)]


def solo_notes():
    notes = []
    index = 8
    step = 0
    for bar, cell in enumerate(SOLO_BARS):
        start = SOLO + bar * BAR
        for i, (offset, length) in enumerate(SOLO_CELLS[cell]):
            if i == 0:
                tones = [j for j, key in enumerate(PENTATONIC) if key % 12 in {k % 12 for k in chord(start)}]
                index = min((j for j in tones if 3 <= j <= 11), key=lambda j: abs(j - index))
            else:
                index = min(11, max(3, index + SOLO_STEPS[step % len(SOLO_STEPS)]))
                step += 1
            notes.append((start + offset, start + offset + length, PENTATONIC[index], 112 if i == 0 else 100))
    run = PENTATONIC[3:] + (84,)
    for i, key in enumerate(run[:-1]):
        notes.append((252 + i * 0.25, 252 + (i + 1) * 0.25, key, 100 + 2 * i))
    return notes + [(254.25, 256.0 - RELEASE_GAP, 84, 120)]


def keys_notes():
    """The keyboard lead: (start, end, key, velocity)."""
    notes = [(16.0, 23.75, 76, 70), (24.0, 27.75, 74, 70), (28.0, 31.75, 71, 74)]
    notes += [(32.0, 39.75, 72, 80), (40.0, 47.75, 74, 84), (48.0, 55.75, 76, 90), (56.0, 59.75, 79, 96),
              (60.0, 61.0, 81, 100), (61.0, 62.0, 83, 104), (62.0, 63.75, 84, 110)]
    for start in THEME_STARTS:
        notes += [(start + b, start + b + length - RELEASE_GAP, key, 112) for b, length, key in THEME]
    notes += [(CIRCUS + b, CIRCUS + b + 0.7 * length, key, 108) for b, length, key in CIRCUS_TUNE]
    notes += solo_notes()
    notes += [(BREAK + b, BREAK + b + length, key, 80) for b, length, key in
              ((0, 3, 76), (8, 3, 77), (16, 3, 74), (24, 3, 76))]
    for beat in beats(PLANT, OUTRO, 0.5):
        keys = sorted(chord(beat))
        if int(beat // BAR) % 4 != 3 or beat % BAR < 2:
            notes.append((beat, beat + 0.25, keys[RIFF[int(round((beat % BAR) * 2))]] + 12, 104))
    notes += [(OUTRO + b, OUTRO + b + length - RELEASE_GAP, key, 108) for b, length, key in THEME if b < 16]
    return notes + [(432.0, 438.0, 69, 100)]


def compose():
    """Every track of the note data, in the order of the MIDI file."""
    tracks = {name: Track(name) for name in TRACK_NAMES}
    lengths = {CRASH: 4.0, IMPACT: 4.0, BELL: 1.0, RETURN: 0.5}
    for name, hits in (("Kick", kick_hits()), ("Snare", snare_hits()), ("Hats", hats_hits()),
                       ("Ticks", tick_hits()), ("Clanks", clank_hits()), ("Perc", perc_hits()), ("FX", fx_hits())):
        for beat, key, velocity in sorted(hits):
            tracks[name].note(beat, beat + lengths.get(key, HIT) if name in ("FX", "Ticks") else beat + HIT,
                              key, velocity)
    for start, end in ((48, GROOVE), (280, 287.5), (400, OUTRO)):
        tracks["FX"].note(start, end, RISER, 100)
    for name, notes in (("Bass", bass_notes()), ("Chords", chord_notes()), ("Arp", arp_notes()),
                        ("Whistle", whistle_notes()), ("Laser", laser_notes()), ("Tuba", tuba_notes()),
                        ("Glock", glock_notes()), ("Keys", keys_notes()), ("Brass", brass_notes())):
        for start, end, key, velocity in sorted(notes):
            tracks[name].note(start, end, key, velocity)
    for track in tracks.values():
        check_no_overlaps(track)
    check_keyboard(tracks[TRACK_NAMES[KEYBOARD_TRACK]])
    return [tracks[name] for name in TRACK_NAMES]


def check_no_overlaps(track):
    """A key pressed again before its release would make one long note of two in the reader."""
    last_end = {}
    for start, end, key, _ in sorted(track.notes):
        if start < last_end.get(key, -1.0):
            raise AssertionError(f"{track.name}: key {key} at beat {start} overlaps its previous note")
        last_end[key] = end


def check_keyboard(track):
    """The keyboard act lights key n - 48 for note n and has nothing beyond its 61 keys."""
    low, high = KEYBOARD_KEYS
    outside = sorted({key for _, _, key, _ in track.notes if not low <= key <= high})
    if outside:
        raise AssertionError(f"{track.name}: keys {outside} are off the keyboard ({low}..{high})")


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


def groups(track):
    """((start, end, velocity), keys) of the notes that start and end together."""
    together = {}
    for start, end, key, velocity in track.notes:
        together.setdefault((start, end, velocity), []).append(key)
    return sorted(together.items())


def cowbell(n):
    t = synth.seconds(n)
    tone = np.sign(np.sin(2 * np.pi * 587.0 * t)) + np.sign(np.sin(2 * np.pi * 845.0 * t))
    tone = synth.fft_band(tone, 500.0, 4000.0, slope=2)
    return tone / np.max(np.abs(tone)) * synth.decay(n, 0.07, attack=0.0005)


def woodblock(hz, n):
    t = synth.seconds(n)
    return (np.sin(2 * np.pi * hz * t) + 0.3 * np.sin(2 * np.pi * 2.7 * hz * t)) * synth.decay(n, 0.025, attack=0.0003)


def render_drums(tracks, rng, mix):
    kick_sound = synth.kick(length=0.3, start_hz=190.0, end_hz=50.0, sweep=0.03, tau=0.1, drive=2.4)
    for start, _, _, velocity in tracks["Kick"].notes:
        mix.add(kick_sound * (0.42 * velocity / 127.0), at(start))
    claps = [synth.clap(rng) for _ in range(3)]
    snares = [synth.snare(rng, length=0.2, tone_hz=220.0) for _ in range(3)]
    for i, (start, _, key, velocity) in enumerate(tracks["Snare"].notes):
        gain = velocity / 127.0
        if key == CLAP:
            mix.add(claps[i % 3] * (0.5 * gain), at(start), reverb=0.3, position=0.05)
        else:
            mix.add(snares[i % 3] * (0.4 * gain), at(start), reverb=0.15, position=-0.1)
    closed = [synth.hat(rng) for _ in range(4)]
    chugs = [synth.noise_hit(rng, 0.12, 0.035, 2500.0, 11000.0) for _ in range(4)]
    open_sound = synth.hat(rng, open_hat=True)
    for i, (start, _, key, velocity) in enumerate(tracks["Hats"].notes):
        gain = velocity / 127.0
        if key == HAT:
            mix.add(closed[i % 4] * (0.4 * gain), at(start), position=0.3 if i % 2 else 0.1)
        elif key == CHUG:
            mix.add(chugs[i % 4] * (0.3 * gain), at(start), position=-0.3 if i % 2 else -0.1)
        else:
            mix.add(open_sound * (0.36 * gain), at(start), reverb=0.1, echo=0.1, position=-0.25)
    bell = cowbell(int(0.25 * synth.RATE))
    blocks = {BLOCK_HIGH: woodblock(1250.0, int(0.12 * synth.RATE)), BLOCK_LOW: woodblock(900.0, int(0.12 * synth.RATE))}
    for start, _, key, velocity in tracks["Perc"].notes:
        sound = bell * 0.2 if key == COWBELL else blocks[key] * 0.26
        mix.add(sound * (velocity / 127.0), at(start), reverb=0.15, echo=0.15 if key == COWBELL else 0.0,
                position=0.45 if key != BLOCK_LOW else -0.45)
    crash = synth.crash(rng, length=3.0)
    boom = synth.boom(length=2.2, hz=40.0)
    for start, end, key, velocity in tracks["FX"].notes:
        if key == CRASH:
            mix.add(crash * (0.22 * velocity / 127.0), at(start), reverb=0.4)
        elif key == IMPACT:
            mix.add(boom * 0.55, at(start), reverb=0.3)
        else:
            n = at(end) - at(start)
            rise = synth.swept_noise(rng, n, 250.0, 11000.0, shape=1.7)
            x = np.linspace(0.0, 1.0, n)
            mix.add(rise * (x ** 1.6 * 0.15)[:, None], at(start), reverb=0.4, echo=0.2)


def render_machines(tracks, rng, mix):
    clanks = {BIG_CLANK: [machines.clank(rng, 310.0, 0.4) for _ in range(2)],
              SMALL_CLANK: [machines.clank(rng, 520.0, 0.2, length=0.5) for _ in range(2)],
              PING: [machines.clank(rng, 1180.0, 0.6, length=1.0)],
              PRESS: [machines.press(rng)]}
    positions = {BIG_CLANK: -0.35, SMALL_CLANK: 0.4, PING: 0.15, PRESS: 0.0}
    for i, (start, _, key, velocity) in enumerate(tracks["Clanks"].notes):
        sounds = clanks[key]
        level = {BIG_CLANK: 0.3, SMALL_CLANK: 0.22, PING: 0.12, PRESS: 0.3}[key] * velocity / 127.0
        mix.add(sounds[i % len(sounds)] * level, at(start), reverb=0.35, echo=0.12, position=positions[key])
    keys = [machines.type_key(rng) for _ in range(4)]
    space = machines.type_key(rng, heavy=True)
    bell = machines.carriage_bell()
    carriage = machines.carriage_return(rng)
    for i, (start, _, key, velocity) in enumerate(tracks["Ticks"].notes):
        gain = velocity / 127.0
        if key == TICK:
            clock = start < DEPARTURE or start >= 440
            mix.add(keys[i % 4] * ((0.16 if clock else 0.26) * gain), at(start), reverb=0.2, echo=0.25 if clock else 0.1,
                    position=(0.5 if start % 2 else -0.5) if clock else 0.2 * ((i % 5) - 2) / 2)
        elif key == SPACE:
            mix.add(space * (0.28 * gain), at(start), reverb=0.2)
        elif key == BELL:
            mix.add(bell * (0.12 * gain), at(start), reverb=0.4, echo=0.3, position=0.6)
        else:
            mix.add(carriage * (0.25 * gain), at(start), reverb=0.2, position=-0.4)
    for (start, end, velocity), chord_keys in groups(tracks["Whistle"]):
        gate = at(end) - at(start)
        away = start >= OUTRO
        sound = machines.whistle(rng, chord_keys, gate + int(0.4 * synth.RATE), gate, doppler=1.5 if away else 0.0)
        level = (0.16 if start < 440 else 0.1) if away else 0.17
        mix.add(sound * level, at(start), reverb=0.5 if away else 0.35, echo=0.25, position=-0.3 if away else 0.3)
    for start, end, key, velocity in tracks["Laser"].notes:
        n = at(end) - at(start)
        if key == CHARGE:
            sound = machines.laser(n, 120.0, 2400.0, (end - start) * 60.0 / BPM, index=1.5)
            mix.add(sound * np.linspace(0.0, 0.16, n), at(start), reverb=0.3, echo=0.3)
        elif key == BIG_LASER:
            sound = machines.laser(n + int(0.3 * synth.RATE), 3200.0, 60.0, 0.35, index=3.0, tau=0.7)
            mix.add(sound * 0.24, at(start), reverb=0.45, echo=0.5)
        else:
            sound = machines.laser(int(0.3 * synth.RATE), 2600.0, 180.0, 0.05, tau=0.09)
            mix.add(sound * (0.2 * velocity / 127.0), at(start), reverb=0.2, echo=0.45, position=0.4)


@cached
def bass_voice(key, n, brightness):
    """A funky synth bass: saw and square through a resonant lowpass that snaps shut, over a sine."""
    length = n + int(0.015 * synth.RATE)
    t = synth.seconds(length)
    hz = np.full(length, synth.key_to_hz(key))
    cutoff = 160.0 + brightness * (2400.0 * np.exp(-t / 0.045) + 350.0)
    tone = synth.resonant_saw(hz, cutoff, 3.0, harmonics=40) * 0.45 + \
        synth.resonant_saw(hz * 1.004, cutoff, 3.0, harmonics=40, odd_only=True) * 0.3 + \
        np.sin(2 * np.pi * hz * t) * 0.3
    env = np.minimum(1.0, t / 0.002) * np.clip((length - np.arange(length)) / (0.015 * synth.RATE), 0.0, 1.0)
    return np.tanh(1.6 * tone * env)


def render_bass(tracks, mix):
    duck = synth.sidechain(mix.n, mix.kicks, 0.6, 0.08).astype(np.float32)
    for start, end, key, velocity in tracks["Bass"].notes:
        n = at(end) - at(start)
        if end - start >= BAR:
            t = synth.seconds(n + int(0.3 * synth.RATE))
            env = np.minimum(1.0, t / 0.02) * np.clip(1.0 - (t - n / synth.RATE) / 0.3, 0.0, 1.0)
            hz = synth.key_to_hz(key)
            tone = np.sin(2 * np.pi * hz * t) + 0.2 * np.sin(4 * np.pi * hz * t)
            mix.add(tone * env * (0.22 * velocity / 127.0), at(start))
            continue
        brightness = 0.5 if start < GROOVE else (0.9 if PLANT <= start < OUTRO else 0.75)
        mix.add(bass_voice(key, n, brightness) * (0.24 * velocity / 127.0), at(start), echo=0.02, ducked=duck)
    for start, end, key, velocity in tracks["Tuba"].notes:
        n = at(end) - at(start)
        mix.add(tuba_voice(key, n) * (0.3 * velocity / 127.0), at(start), reverb=0.15)


@cached
def tuba_voice(key, gate):
    """A round brass oom: a square through a lowpass that opens a little on the attack."""
    length = gate + int(0.12 * synth.RATE)
    t = synth.seconds(length)
    hz = np.full(length, synth.key_to_hz(key)) * (1.0 - 0.02 * np.exp(-t / 0.03))
    cutoff = 250.0 + 500.0 * np.exp(-t / 0.08)
    tone = synth.resonant_saw(hz, cutoff, 1.0, harmonics=24, odd_only=True) + 0.4 * np.sin(2 * np.pi * np.cumsum(hz) / synth.RATE)
    return np.tanh(1.2 * tone) * synth.adsr(length, gate, 0.02, 0.15, 0.7, 0.1)


@cached
def keys_tone(key, gate, bright):
    """The keyboard lead: a square and a saw a little apart, through a filter that opens on every
    key and settles, with a late vibrato."""
    length = gate + int(0.25 * synth.RATE)
    t = synth.seconds(length)
    vibrato = 1.0 + 0.005 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.2) / 0.2, 0.0, 1.0)
    hz = synth.key_to_hz(key) * vibrato
    cutoff = synth.key_to_hz(key) * (1.5 + bright * (9.0 * np.exp(-t / 0.09) + 3.0))
    square = synth.resonant_saw(hz * 2 ** (-6 / 1200), cutoff, 2.2, harmonics=36, odd_only=True)
    saw = synth.resonant_saw(hz * 2 ** (6 / 1200), cutoff, 2.2, harmonics=36)
    env = synth.adsr(length, gate, 0.004, 0.25, 0.7, 0.12)
    return np.stack([0.75 * square + 0.35 * saw, 0.35 * square + 0.75 * saw], axis=-1) * env[:, None]


def render_keys(tracks, mix):
    for start, end, key, velocity in tracks["Keys"].notes:
        gate = at(end) - at(start)
        gain = velocity / 127.0
        bright = 0.4 if start < DEPARTURE or BREAK <= start < LASER else 0.8
        echo = 0.35 if (start < GROOVE or BREAK <= start < LASER) else 0.2
        mix.add(keys_tone(key, gate, bright) * (0.2 * gain), at(start), reverb=0.25, echo=echo)
    for start, end, key, velocity in tracks["Glock"].notes:
        gate = at(end) - at(start)
        mix.add(glock_voice(key, gate) * (0.14 * velocity / 127.0), at(start), reverb=0.4, echo=0.3, position=0.25)


@cached
def glock_voice(key, gate):
    """A glockenspiel: an FM bell that rings on after its note."""
    length = gate + int(1.0 * synth.RATE)
    t = synth.seconds(length)
    hz = synth.key_to_hz(key)
    index = 1.5 * np.exp(-t / 0.15)
    tone = np.sin(2 * np.pi * hz * t + index * np.sin(2 * np.pi * 3.0 * hz * t))
    return tone * synth.decay(length, 0.6, attack=0.002)


@cached
def arp_pluck(key):
    """A square pluck whose filter snaps shut."""
    length = int(0.22 * synth.RATE)
    t = synth.seconds(length)
    hz = np.full(length, synth.key_to_hz(key))
    cutoff = synth.key_to_hz(key) * (1.2 + 9.0 * np.exp(-t / 0.035))
    tone = synth.resonant_saw(hz, cutoff, 3.0, harmonics=30, odd_only=True)
    return tone * synth.decay(length, 0.07, attack=0.001)


def render_arp(tracks, mix):
    for i, (start, _, key, velocity) in enumerate(tracks["Arp"].notes):
        mix.add(arp_pluck(key) * (0.13 * velocity / 127.0), at(start), reverb=0.2, echo=0.3, ducked=True,
                position=-0.5 if i % 2 else 0.5)


PAD = voices.PadShape(tail=0.9, detune=14.0, opening=4500.0, attack=0.4, release=0.8)


@cached
def pad_voice(keys, gate, brightness):
    """The chords: a supersaw pad."""
    return voices.supersaw_pad(keys, gate, brightness, PAD)


BIG_STAB = voices.StabShape(tail=0.5, cutoff_floor=800.0, cutoff_swing=5000.0, fall=0.2,
                            attack=0.012, decay=0.15, sustain=0.6)
SMALL_STAB = voices.StabShape(tail=0.1, cutoff_floor=800.0, cutoff_swing=5000.0, fall=0.05,
                              attack=0.003, decay=0.15, sustain=0.3)


@cached
def stab_voice(keys, gate, big):
    """A synth (or brass) stab."""
    return voices.saw_stab(keys, gate, BIG_STAB if big else SMALL_STAB)


def pad_brightness(beat):
    if beat < GROOVE:
        return round(0.1 + 0.5 * beat / GROOVE, 1)
    return 0.3 if BREAK <= beat < LASER or beat >= OUTRO else 0.5


def render_chords(tracks, mix):
    for (start, end, velocity), keys in groups(tracks["Chords"]):
        gate = at(end) - at(start)
        if velocity <= 90:
            level = 0.26 if start < GROOVE or BREAK <= start < LASER or start >= OUTRO else 0.16
            mix.add(pad_voice(tuple(keys), gate, pad_brightness(start)) * level, at(start), reverb=0.45, ducked=True)
        else:
            mix.add(stab_voice(tuple(keys), gate, False) * 0.2, at(start), reverb=0.25, echo=0.15, ducked=True)
    for (start, end, velocity), keys in groups(tracks["Brass"]):
        gate = at(end) - at(start)
        big = end - start > 1
        mix.add(stab_voice(tuple(keys), gate, True) * (0.4 if big else 0.2), at(start), reverb=0.3,
                echo=0.15 if big else 0.05)


def render(tracks, seconds=None):
    """The stereo mix of the composed tracks, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    parts = {track.name: track.before(n / SAMPLES_PER_BEAT) for track in tracks}
    rng = np.random.default_rng(7140)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, _, _ in parts["Kick"].notes], 0.4, 0.08)
    render_drums(parts, rng, mix)
    render_machines(parts, rng, mix)
    render_bass(parts, mix)
    render_chords(parts, mix)
    render_arp(parts, mix)
    render_keys(parts, mix)
    mix.return_sends(rng, at(0.75), 0.35, echo_dry=0.4, echo_room=0.25, room_gain=0.3, length=2.4, decay_s=2.0)
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    mix.fade_out(at(FADE[0]), at(FADE[1]))
    return mix.dry


def write_notes(path, tracks):
    midi_writer.write(path, BPM, tracks)
