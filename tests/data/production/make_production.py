#!/usr/bin/python3
"""Writes the workstation projects, the description, the controller template and the MIDI file of
the test production in this folder, and the projects' XML as seeds of the reader's fuzz target.
Run again after changing it; the outputs are committed."""
import gzip
import os
import xml.etree.ElementTree as ET

import mido

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "als_read")


def value(parent, tag, val):
    e = ET.SubElement(parent, tag)
    e.set("Value", str(val))
    return e


def path(parent, *tags):
    for tag in tags:
        parent = ET.SubElement(parent, tag)
    return parent


def project(tempo, tracks):
    """tracks: (name, clips); clips: (start, end, loop_on, loop_start, loop_end, keys);
    keys: (key, [(time, duration), ...])."""
    root = ET.Element("Ableton", MajorVersion="5")
    live_set = ET.SubElement(root, "LiveSet")
    value(path(live_set, "MasterTrack", "DeviceChain", "Mixer", "Tempo"), "Manual", tempo)
    tracks_element = ET.SubElement(live_set, "Tracks")
    ET.SubElement(tracks_element, "AudioTrack")
    for name, clips in tracks:
        track = ET.SubElement(tracks_element, "MidiTrack")
        value(path(track, "Name"), "EffectiveName", name)
        events = path(track, "DeviceChain", "MainSequencer", "ClipTimeable", "ArrangerAutomation", "Events")
        for start, end, loop_on, loop_start, loop_end, keys in clips:
            clip = ET.SubElement(events, "MidiClip", Time=str(start))
            value(clip, "CurrentStart", start)
            value(clip, "CurrentEnd", end)
            loop = ET.SubElement(clip, "Loop")
            value(loop, "LoopStart", loop_start)
            value(loop, "LoopEnd", loop_end)
            value(loop, "LoopOn", loop_on)
            key_tracks = path(clip, "Notes", "KeyTracks")
            for key, notes in keys:
                key_track = ET.SubElement(key_tracks, "KeyTrack")
                notes_element = ET.SubElement(key_track, "Notes")
                for time, duration in notes:
                    ET.SubElement(notes_element, "MidiNoteEvent", Time=str(time), Duration=str(duration),
                                  Velocity="100")
                value(key_track, "MidiKey", key)
    return ET.tostring(root, encoding="UTF-8", xml_declaration=True)


def write_gzip(name, data):
    os.makedirs(SEEDS, exist_ok=True)
    with open(os.path.join(SEEDS, name.replace(".als", ".xml")), "wb") as f:
        f.write(data)
    # A fixed time stamp keeps the output the same from run to run.
    with open(os.path.join(HERE, name), "wb") as f, gzip.GzipFile(fileobj=f, mode="wb", mtime=0) as z:
        z.write(data)


def write_text(name, text, line_end):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(text.replace("\n", line_end).encode("utf-8"))


def main():
    write_gzip("song.als", project(87.5, [
        ("Lead", [(16, 32, "true", 0, 4, [(60, [(1, 0.5)])])]),
        ("Pad", [(0, 16, "false", 0, 16, [(48, [(0, 8)]), (52, [(0, 8)])])]),
        ("Silent", []),
    ]))
    write_gzip("edges.als", project(123.456, [
        ("Late", [(0, 4, "false", 0, 4, [(61, [(4, 1), (5, 1)])])]),
        ("Cut", [(0, 4, "false", 0, 4, [(61, [(4, 1), (1, 1)]), (60, [(1, 1), (4, 1), (2, 1)])])]),
        ("CapitalTrue", [(0, 8, "True", 0, 2, [(60, [(0, 1)])])]),
        ("TwoClips", [(0, 4, "false", 0, 4, [(62, [(0, 1)])]), (8, 12, "false", 0, 4, [(62, [(1, 1)])])]),
        ("ExactEnd", [(0, 4, "true", 0, 2, [(60, [(0, 1)])])]),
        ("ZeroLoop", [(0, 4, "true", 2, 2, [(60, [(0, 1)])])]),
        ("NegativeLoop", [(0, 4, "true", 3, 1, [(60, [(0, 1)])])]),
        ("TinyLoop", [(1e9, 2e9, "true", 0, 1e-3, [(60, [(0, 1)])])]),
    ]))
    write_gzip("tempo_128.als", project(128, []))

    # Windows line ends in the description, lone CRs in the template.
    write_text("production.xml", """<?xml version="1.0" encoding="UTF-8"?>
<modulators stream_filename="tone.ogg" notedata_filename="song.als" bpm_multiplier="2">
  <modulator name="wobble" association="Lead">
    <lfo>
      <wave>sine</wave>
      <tempo>
        <numerator>1</numerator>
        <denominator>4</denominator>
        <controller><cc>7</cc><template file="template.xml"/></controller>
      </tempo>
    </lfo>
    <intensity unit="float">0.5</intensity>
  </modulator>
  <modulator name="swell" association="Pad">
    <envelope>
      <attack unit="s" slope="linear">0.5</attack>
      <decay unit="s" slope="exp">0.5</decay>
      <sustain unit="percent">50</sustain>
      <release unit="s" slope="exp_inv">1</release>
    </envelope>
  </modulator>
</modulators>
""", "\r\n")
    write_text("template.xml", """<?xml version="1.0"?>
<unit>
  <template>
    <range><min>0</min><max>63</max><value><numerator>1</numerator><denominator>4</denominator></value></range>
    <comment/>
    <range><min>64</min><max>300</max><value><numerator>1</numerator><denominator>8T</denominator></value></range>
  </template>
</unit>
""", "\r")
    write_text("production_midi.xml", """<modulators stream_filename="tone.ogg" mididata_filename="song.mid">
  <modulator name="steps" association="Keys">
    <arp><pattern>up</pattern><octaves>2</octaves><numerator>1</numerator><denominator>16</denominator></arp>
  </modulator>
</modulators>
""", "\n")

    song = mido.MidiFile(ticks_per_beat=96)
    track = mido.MidiTrack()
    song.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=600000, time=0))
    track.append(mido.MetaMessage("track_name", name="Keys", time=0))
    track.append(mido.Message("note_on", note=60, velocity=100, time=0))
    track.append(mido.Message("note_on", note=64, velocity=100, time=0))
    track.append(mido.Message("note_off", note=60, velocity=0, time=384))
    track.append(mido.Message("note_off", note=64, velocity=0, time=0))
    song.save(os.path.join(HERE, "song.mid"))


if __name__ == "__main__":
    main()
