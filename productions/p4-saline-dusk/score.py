"""The music of "murrel - saline dusk": a warm, melancholic melodic track at 128 beats per minute in
B minor, by the sea at dusk: waves, slow pads, a plucked arpeggio, a lead melody and, later, a soft
kick.

A plain stream: one show beat is a quarter note (0.46875 s), a bar is 4 beats, a phrase 32 or 64.
compose() lays out every note of the parts and render() plays exactly those.

Chords, one per 8 beats from beat 0: B minor 9, G major 9, E minor 9, F sharp minor 7. The plucks
step up and down through the held chord, one key per half beat, an octave up. The lead's melody
runs 64 beats (two rounds of the chords).

Arrangement (show beats):
    0-64      intro: waves from 0, dark pads from 0, the plucked arpeggio from 32
    64-128    build-up, the pads and plucks softer under the drop: the sub bass and a soft shaker
              from 64, snaps on 1 and 3 (the second and fourth beat of each bar) and the melody's
              first half as bells from 96, a rising swell 112-127; silence 127-128
    128-192   main part: the soft kick on every beat from 128 with a soft impact and crash there
              (big hit), snaps, shaker, the bass line, the lead melody 128-192, brighter pads
    192-256   break: a falling wash at 192, kick, snaps and bass line out; pads, plucks, waves and
              long sub roots; the melody's second half as bells 208-240, shaker from 224, a rising
              swell 240-255; silence 255-256
    256-320   second main part: soft impact and crash at 256 (big hit), kick, snaps, shaker with
              open hats, bass line, the lead melody doubled an octave up by bells, bright pads
    320-384   outro: the lead out at 320, snaps out at 336, the kick and bass line to 352 (last kick
              at 351); a last B minor 9 chord at 352 rings out over the waves to the end (384)
"""
import numpy as np

from tools.music import arrangement, synth
from tools.music.midi_writer import Track
from tools.music.mixer import Mix, excerpt_length

TITLE = "murrel - saline dusk"
BPM = 128.0
LENGTH_BEATS = 384
STREAM = "data/music/Zandrik-Saline_Dusk.mp3"

SAMPLES_PER_BEAT = synth.RATE * 60.0 / BPM
BAR = 4
CHORD_BEATS = 8
ARP_STEP = 0.5
RELEASE_GAP = 0.25

KICK, SNAP, SHAKER, OPEN_HAT, CRASH = 36, 39, 42, 46, 49
IMPACT, WASH, SWELL, WAVES = 24, 48, 60, 84

BUILD_UP, MAIN_1, BREAK, MAIN_2, OUTRO = 64, 128, 192, 256, 320
LAST_CHORD_BEAT = 352
# The whole mix, tails included, holds its breath for the beat before each main part.
SILENCES = ((127, 128), (255, 256))

CHORDS = (
    (62, 66, 69, 73),  # B minor 9 without its root: D F sharp A C sharp
    (62, 66, 69, 71),  # G major 9: D F sharp A B
    (62, 66, 67, 71),  # E minor 9: D F sharp G B
    (61, 64, 66, 69),  # F sharp minor 7: C sharp E F sharp A
)
ROOTS = (35, 31, 28, 30)  # B1, G1, E1, F sharp 1

# The melody over two rounds of the chords: (beat in the phrase, length, key).
MELODY = (
    (0, 1.5, 74), (1.5, 1.5, 73), (3, 2, 71), (5, 3, 66),
    (8, 1.5, 67), (9.5, 1.5, 69), (11, 2, 71), (13, 3, 74),
    (16, 1.5, 76), (17.5, 1.5, 74), (19, 2, 71), (21, 3, 67),
    (24, 2, 69), (26, 2, 73), (28, 4, 66),
    (32, 1.5, 74), (33.5, 1.5, 73), (35, 2, 74), (37, 3, 78),
    (40, 2, 79), (42, 1, 78), (43, 2, 76), (45, 3, 74),
    (48, 1.5, 76), (49.5, 1.5, 74), (51, 2, 71), (53, 3, 66),
    (56, 2, 69), (58, 2, 73), (60, 4, 73),
)
# Where the melody plays, and on what: (start, from beat in the phrase, to beat, voice).
MELODY_PARTS = ((96, 0, 32, "bells"), (MAIN_1, 0, 64, "lead"), (208, 32, 64, "bells"),
                (MAIN_2, 0, 64, "lead"))


def chord_index(beat):
    return int(beat // CHORD_BEATS) % len(CHORDS)


def in_silence(beat):
    return any(start <= beat < end for start, end in SILENCES)


# --- Composition -------------------------------------------------------------------------------

def drum_hits():
    hits = []
    for start, end in ((MAIN_1, BREAK), (MAIN_2, LAST_CHORD_BEAT)):
        hits += [(b, KICK, 112 if b % BAR == 0 else 100) for b in range(start, end)]
    for start, end in ((96, 127), (MAIN_1, BREAK), (MAIN_2, 336)):
        hits += [(b, SNAP, 100) for b in range(start, end) if b % 2 == 1]
    for start, end in ((BUILD_UP, 127), (MAIN_1, BREAK), (224, 255), (MAIN_2, LAST_CHORD_BEAT)):
        for beat in np.arange(start, end, 0.25):
            step = int(round(4 * (beat % 1)))
            hits.append((float(beat), SHAKER, (46, 30, 62, 34)[step] + (16 if beat >= MAIN_1 else 0)))
    hits += [(b + 0.5, OPEN_HAT, 70) for b in range(MAIN_2, OUTRO)]
    hits += [(b, CRASH, 96) for b in (MAIN_1, 160, MAIN_2, 288, OUTRO)]
    return sorted((float(b), k, v) for b, k, v in hits)


def bass_notes():
    """(start, end, key): the bass line in the main parts, long roots under the build-up, the
    break and the last chord."""
    notes = []
    for start, end in ((BUILD_UP, 127), (BREAK, 255)):
        for beat in range(start, end, CHORD_BEATS):
            notes.append((beat, min(beat + CHORD_BEATS, end) - RELEASE_GAP, ROOTS[chord_index(beat)]))
    for start, end in ((MAIN_1, BREAK), (MAIN_2, LAST_CHORD_BEAT)):
        for bar in range(start, end, BAR):
            r = ROOTS[chord_index(bar)]
            last = r + 12 if (bar // BAR) % 2 else r + 7
            notes += [(bar, bar + 1.5, r), (bar + 2.5, bar + 3.25, r), (bar + 3.5, bar + 3.9, last)]
    notes.append((LAST_CHORD_BEAT, 372, ROOTS[0]))
    return notes


def pad_chords():
    chords = []
    for start, end in ((0, 127), (MAIN_1, 255), (MAIN_2, LAST_CHORD_BEAT)):
        for beat in range(start, end, CHORD_BEATS):
            chords.append((beat, min(beat + CHORD_BEATS, end) - RELEASE_GAP, CHORDS[chord_index(beat)]))
    chords.append((LAST_CHORD_BEAT, 376, CHORDS[0]))
    return chords


def compose():
    """The parts: drums, bass, pads (whose keys the plucks step through), melody and effects."""
    drums, bass, pads, melody, fx = (Track(n) for n in ("Drums", "Bass", "Pads", "Melody", "FX"))
    for beat, key, velocity in drum_hits():
        drums.note(beat, beat + 0.25, key, velocity)
    for start, end, key in bass_notes():
        bass.note(start, end, key, 100)
    for start, end, keys in pad_chords():
        for key in keys:
            pads.note(start, end, key, 80)
    for start, first, last, voice in MELODY_PARTS:
        for beat, length, key in MELODY:
            if first <= beat < last:
                velocity = 60 if voice == "bells" else 100
                melody.note(start + beat - first, start + beat - first + length, key, velocity)
    for beat in (MAIN_1, MAIN_2):
        fx.note(beat, beat + 4, IMPACT, 100)
    fx.note(BREAK, BREAK + 8, WASH, 100)
    for start, end in ((112, 127), (240, 255)):
        fx.note(start, end, SWELL, 100)
    for start, end in ((0, 120), (BREAK, 255), (OUTRO, LENGTH_BEATS)):
        fx.note(start, end, WAVES, 70)
    return [drums, bass, pads, melody, fx]


# --- Rendering ---------------------------------------------------------------------------------

def at(beat):
    return int(round(beat * SAMPLES_PER_BEAT))


def render_drums(drums, rng, mix):
    kick_sound = synth.kick(length=0.45, start_hz=120.0, end_hz=50.0, sweep=0.03, tau=0.16, drive=1.4)
    snaps = [synth.noise_hit(rng, 0.16, 0.035, 1400.0, 7000.0) for _ in range(2)]
    shakers = [synth.noise_hit(rng, 0.09, 0.03, 5000.0, 14000.0, attack=0.008) for _ in range(4)]
    open_sound = synth.hat(rng, open_hat=True)
    crash_sound = synth.crash(rng, length=3.5)
    for i, (start, _, key, velocity) in enumerate(sorted(drums.notes)):
        gain = velocity / 127.0
        if key == KICK:
            mix.add(kick_sound * (0.6 * gain), at(start))
        elif key == SNAP:
            mix.add(snaps[i % 2] * (0.3 * gain), at(start), reverb=0.6, position=0.1)
        elif key == SHAKER:
            mix.add(shakers[i % 4] * (0.2 * gain), at(start), reverb=0.1, position=-0.3 if i % 2 else -0.15)
        elif key == OPEN_HAT:
            mix.add(open_sound * (0.14 * gain), at(start), reverb=0.2, position=0.3, ducked=True)
        else:
            mix.add(crash_sound * (0.18 * gain), at(start), reverb=0.6)


def render_bass(bass, mix):
    """A sine sub with a soft saw an octave up for its shape, pushed under the kick."""
    duck = synth.sidechain(mix.n, mix.kicks, 0.5, 0.1).astype(np.float32)
    sounds = {}
    for start, end, key, _ in bass.notes:
        gate = at(end) - at(start)
        if (key, gate) not in sounds:
            n = gate + int(0.15 * synth.RATE)
            t = synth.seconds(n)
            hz = synth.key_to_hz(key)
            env = synth.adsr(n, gate, 0.01 if gate < synth.RATE * 2 else 0.4, 0.4, 0.8, 0.15)
            sub = np.sin(2 * np.pi * hz * t)
            body = synth.resonant_saw(np.full(n, 2 * hz), 300.0 + 500.0 * np.exp(-t / 0.08), 1.2)
            sounds[(key, gate)] = np.tanh(1.2 * sub + 0.35 * body) * env
        # The long roots under the build-up and the break only carry the floor.
        level = 0.2 if gate > 2 * synth.RATE else 0.35
        mix.add(sounds[(key, gate)] * level, at(start), ducked=duck)


def pad_voice(keys, length, gate, brightness):
    """Three gently detuned voices per key of a soft, mostly odd-harmonic wave, opened by the
    brightness, under a slow swell."""
    table = synth.harmonic_table([1.0 / k ** (1.4 if k % 2 else 2.2) for k in range(1, 24)])
    t = synth.seconds(length)
    out = np.zeros((length, 2))
    for i, key in enumerate(keys):
        for j, (cents, side) in enumerate(((-8.0, 0), (8.0, 1), (0.0, i % 2))):
            hz = synth.key_to_hz(key) * 2 ** (cents / 1200.0) * (1.0 + 0.0015 * np.sin(2 * np.pi * 0.2 * t + i))
            out[:, side] += synth.read_table(table, synth.phase_from_hz(hz, start_phase=0.19 * i + 0.41 * j))
    out = synth.band(out, 140.0, 900.0 + 2400.0 * brightness, slope=2)
    return out * synth.adsr(length, gate, 1.6, 1.5, 0.75, 2.5)[:, None] / (1.5 * len(keys))


def pad_brightness(beat):
    if beat < MAIN_1:
        return 0.1 + 0.3 * beat / MAIN_1
    if beat < BREAK:
        return 0.55
    if beat < MAIN_2:
        return 0.3
    if beat < OUTRO:
        return 0.8
    return 0.4


def pad_level(beat):
    """Softer under the build-up, so that the drop lifts over it, and in the break."""
    if BUILD_UP <= beat < MAIN_1:
        return 0.42
    return 0.5 if BREAK <= beat < MAIN_2 else 0.7


def render_pads(pads, mix):
    for start, _, sound in arrangement.chord_sounds(pads, at, pad_brightness, pad_voice, 2.5):
        mix.add(sound * pad_level(start), at(start), reverb=0.5, ducked=True)


def pluck_level(beat):
    if beat < 32:
        return 0.0
    if beat < BUILD_UP:
        return 0.1 + 0.1 * (beat - 32) / 32
    if beat < MAIN_1:
        return 0.13
    if beat < LAST_CHORD_BEAT:
        return 0.15 if BREAK <= beat < MAIN_2 else 0.18
    return 0.0


def render_plucks(pads, mix):
    """Plucked notes on the arpeggio's steps, an octave up: a resonant saw whose filter falls fast."""
    n = int(0.6 * synth.RATE)
    t = synth.seconds(n)
    sounds = {}
    for i, (beat, key) in enumerate(arrangement.arp_steps(pads, ARP_STEP)):
        level = pluck_level(beat)
        if not level:
            continue
        if key not in sounds:
            hz = np.full(n, synth.key_to_hz(key + 12))
            sounds[key] = synth.resonant_saw(hz, 450.0 + 3200.0 * np.exp(-t / 0.05), 1.8) * synth.decay(n, 0.22)
        mix.add(sounds[key] * (2.0 * level), at(beat), reverb=0.35, echo=0.4, ducked=True, position=-0.4 if i % 2 else 0.4)


def lead_voice(key, gate):
    """A hollow, square-ish voice through a soft lowpass, a slow vibrato that comes in late."""
    n = gate + int(0.4 * synth.RATE)
    t = synth.seconds(n)
    vibrato = 1.0 + 0.005 * np.sin(2 * np.pi * 5.0 * t) * np.clip((t - 0.3) / 0.4, 0.0, 1.0)
    hz = synth.key_to_hz(key) * vibrato
    tone = synth.resonant_saw(hz, 1300.0 + 900.0 * np.exp(-t / 0.15), 1.4, odd_only=True)
    tone += 0.25 * np.sin(2 * np.pi * np.cumsum(2 * hz) / synth.RATE)
    return tone * synth.adsr(n, gate, 0.04, 0.5, 0.7, 0.35)


def bell_voice(key):
    """Inharmonic partials that fade high ones first: a soft glassy bell."""
    n = int(2.5 * synth.RATE)
    t = synth.seconds(n)
    hz = synth.key_to_hz(key)
    out = np.zeros(n)
    for ratio, level, tau in ((1.0, 1.0, 1.1), (2.0, 0.45, 0.6), (2.76, 0.3, 0.35), (5.4, 0.12, 0.15)):
        out += level * np.sin(2 * np.pi * ratio * hz * t) * np.exp(-t / tau)
    return out * np.minimum(1.0, t / 0.003) / 1.4


def render_melody(melody, mix):
    leads, bells = {}, {}
    for start, end, key, velocity in melody.notes:
        if velocity < 80 or start >= MAIN_2:
            bell_key = key if velocity < 80 else key + 12
            if bell_key not in bells:
                bells[bell_key] = bell_voice(bell_key)
            mix.add(bells[bell_key] * 0.3, at(start), reverb=0.5, echo=0.5, position=0.25)
        if velocity >= 80:
            gate = at(end) - at(start)
            if (key, gate) not in leads:
                leads[(key, gate)] = lead_voice(key, gate)
            mix.add(leads[(key, gate)] * 0.2, at(start), reverb=0.4, echo=0.3, position=-0.1)


def waves(rng, n):
    """Surf: low rumbling noise that swells with each wave, and a hiss of foam as it breaks."""
    t = synth.seconds(n)
    swell = np.zeros(n)
    crest = 0.0
    while crest < t[-1] + 4.0:
        swell += np.exp(-0.5 * ((t - crest) / 1.6) ** 2) * (0.7 + 0.3 * rng.random())
        crest += 6.0 + 3.0 * rng.random()
    rumble = synth.band(rng.standard_normal((n, 2)), 90.0, 900.0, slope=1)
    foam = synth.band(rng.standard_normal((n, 2)), 2500.0, 9000.0, slope=2)
    foam_swell = np.roll(swell, int(0.8 * synth.RATE)) ** 3
    out = rumble / np.max(np.abs(rumble)) * (0.25 + swell)[:, None] + \
        foam / np.max(np.abs(foam)) * (0.5 * foam_swell)[:, None]
    return out


def render_fx(fx, rng, mix):
    boom = synth.boom(length=2.0, hz=48.0) * synth.decay(int(2.0 * synth.RATE), 0.5, attack=0.0006)
    crash_sound = synth.crash(rng, length=4.0)
    for start, end, key, _ in fx.notes:
        n = at(end) - at(start)
        t = synth.seconds(n)
        if key == IMPACT:
            mix.add(boom * 0.4, at(start))
            mix.add(crash_sound * 0.1, at(start), reverb=0.8)
        elif key == WASH:
            fall = synth.swept_noise(rng, n, 6000.0, 300.0, shape=0.6) * synth.decay(n, 1.5, 0.01)[:, None]
            mix.add(fall * 0.08, at(start), reverb=0.7)
        elif key == SWELL:
            x = np.linspace(0.0, 1.0, n)
            rise = synth.swept_noise(rng, n, 300.0, 7000.0, shape=1.4) * (x ** 2.5)[:, None]
            mix.add(rise * 0.09, at(start), reverb=0.6, echo=0.2)
        else:
            fade = np.clip(t / 4.0, 0.0, 1.0) * np.clip((n / synth.RATE - t) / 6.0, 0.0, 1.0)
            mix.add(waves(rng, n) * (0.3 * fade)[:, None], at(start), reverb=0.2)


def render(tracks, seconds=None):
    """The stereo mix of the composed parts, before mastering; with seconds, of the song's first
    seconds only."""
    n = excerpt_length(at(LENGTH_BEATS), seconds)
    drums, bass, pads, melody, fx = (track.before(n / SAMPLES_PER_BEAT) for track in tracks)
    rng = np.random.default_rng(20250417)
    mix = Mix(n)
    mix.duck_under([at(start) for start, _, key, _ in drums.notes if key == KICK], 0.35, 0.15)
    render_drums(drums, rng, mix)
    render_bass(bass, mix)
    render_pads(pads, mix)
    render_plucks(pads, mix)
    render_melody(melody, mix)
    render_fx(fx, rng, mix)
    mix.return_sends(rng, at(1.5), 0.4, echo_dry=0.4, echo_room=0.3, room_gain=0.45, length=3.6, decay_s=3.2)
    mix.silence([(at(start), at(end)) for start, end in SILENCES], at(LENGTH_BEATS))
    return mix.dry
