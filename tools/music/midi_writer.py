"""Writes note data as a format-1 Standard MIDI File that the engine's MIDI reader accepts: a first
chunk with the tempo and time signature only, then one named chunk per track with notes and control
changes. No program changes, markers or system-exclusive events; controllers 7 and 10 are refused
because the reader ignores them.
"""
import mido

TICKS_PER_BEAT = 960


class Track:
    """One track of note data: notes as (start beat, end beat, key, velocity) and control changes
    as (beat, controller, value)."""

    def __init__(self, name):
        self.name = name
        self.notes = []
        self.controls = []

    def note(self, start, end, key, velocity=100):
        if not (0 <= key <= 127 and 1 <= velocity <= 127 and 0 <= start < end):
            raise ValueError(f"bad note {start} {end} {key} {velocity} in {self.name}")
        self.notes.append((start, end, key, velocity))

    def control(self, beat, controller, value):
        if controller in (7, 10) or not (0 <= controller <= 127 and 0 <= value <= 127):
            raise ValueError(f"bad control change {controller}={value} in {self.name}")
        self.controls.append((beat, controller, value))

    def before(self, beat):
        """A copy that keeps the notes starting before beat and every control change: what an
        excerpt of the song up to beat plays."""
        part = Track(self.name)
        part.notes = [note for note in self.notes if note[0] < beat]
        part.controls = list(self.controls)
        return part

    def events(self):
        """(tick, message) in file order: at one tick releases come first, then control changes,
        then presses, so that a key struck again at the end of its note sounds again."""
        timed = []
        for start, end, key, velocity in self.notes:
            timed.append((to_ticks(end), 0, key, mido.Message("note_off", note=key, velocity=0)))
            timed.append((to_ticks(start), 2, len(timed), mido.Message("note_on", note=key, velocity=velocity)))
        for beat, controller, value in self.controls:
            timed.append((to_ticks(beat), 1, controller, mido.Message("control_change", control=controller,
                                                                      value=value)))
        timed.sort(key=lambda event: event[:3])
        return [(tick, message) for tick, _, _, message in timed]

    def key_records(self):
        """The keys in the order the reader makes their records: by first note event in the file."""
        order = []
        for _, message in self.events():
            if message.type in ("note_on", "note_off") and message.note not in order:
                order.append(message.note)
        return order


def to_ticks(beat):
    ticks = beat * TICKS_PER_BEAT
    if abs(ticks - round(ticks)) > 1e-6:
        raise ValueError(f"beat {beat} is off the tick grid")
    return int(round(ticks))


def write(path, bpm, tracks):
    song = mido.MidiFile(type=1, ticks_per_beat=TICKS_PER_BEAT)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage("track_name", name="Tempo", time=0))
    tempo.append(mido.MetaMessage("set_tempo", tempo=round(60_000_000 / bpm), time=0))
    tempo.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, clocks_per_click=24,
                                  notated_32nd_notes_per_beat=8, time=0))
    tempo.append(mido.MetaMessage("end_of_track", time=0))
    song.tracks.append(tempo)
    for track in tracks:
        if not track.notes:
            raise ValueError(f"track {track.name} has no notes; the reader would drop it")
        chunk = mido.MidiTrack()
        chunk.append(mido.MetaMessage("track_name", name=track.name, time=0))
        now = 0
        for tick, message in track.events():
            chunk.append(message.copy(time=tick - now))
            now = tick
        chunk.append(mido.MetaMessage("end_of_track", time=0))
        song.tracks.append(chunk)
    song.save(path)
