#!/usr/bin/python3
"""Checks of the music tools where a fault would not show in the rendered song's own tests: the
limiter's ceiling, the delay's echoes, the filter's response, the resonant saw's harmonics, the
swept noise's glide, the syndrum's falling pitch, the supersaw's spread, the MIDI writer's event
order, and make_music's plain streams, excerpts and check of what it encoded."""
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import mido
import numpy as np

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else os.getcwd())

from tools.common import check_reproducible  # noqa: E402
from tools.music import band_report, make_music, midi_writer, synth  # noqa: E402
from tools.music.mixer import Mix  # noqa: E402

MAKE_MUSIC = os.path.join(os.path.dirname(make_music.__file__), "make_music.py")
PLAIN_SCORE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "music", "plain_score.py")


def write_wav(path, samples, channels=2, rate=synth.RATE):
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(samples.astype("<i2").tobytes())


def decode(path, folder):
    """The stream as lame decodes it: (channels, bytes per sample, rate, samples per channel)."""
    pcm = os.path.join(folder, "decoded.wav")
    subprocess.run(["lame", "--quiet", "--decode", path, pcm], check=True)
    with wave.open(pcm, "rb") as decoded:
        layout = (decoded.getnchannels(), decoded.getsampwidth(), decoded.getframerate())
        samples = np.frombuffer(decoded.readframes(decoded.getnframes()), dtype="<i2")
    return layout, samples.reshape(-1, layout[0])


class LimiterTest(unittest.TestCase):
    def test_bursts_stay_under_the_ceiling_and_quiet_parts_keep_their_level(self):
        rng = np.random.default_rng(3)
        x = (rng.standard_normal((synth.RATE * 2, 2)) * 0.05).astype(np.float32)
        x[30000:30400] *= 40.0
        x[70000] = (-3.0, 2.5)
        quiet = x[60000:60100].copy()
        synth.limit(x, 0.8)
        self.assertLessEqual(float(np.max(np.abs(x))), 0.8 + 1e-6)
        np.testing.assert_allclose(x[60000:60100], quiet, rtol=1e-3)


    def test_the_returned_gain_is_what_it_applied(self):
        x = np.full((synth.RATE, 2), 0.1, dtype=np.float32)
        x[20000:20100] = 0.4
        original = x.copy()
        gain = synth.limit(x, 0.2)
        np.testing.assert_allclose(x, original * gain[:, None], rtol=1e-6)
        self.assertLessEqual(float(gain[20050]), 0.5 + 1e-6)
        self.assertEqual(float(gain[5000]), 1.0)


class DelayTest(unittest.TestCase):
    def test_echoes_repeat_every_delay_with_feedback_and_swap_sides(self):
        x = np.zeros((1000, 2))
        x[10, 0] = 1.0
        echoes = synth.feedback_delay(x, 100, 0.5)
        self.assertEqual(echoes[10, 0], 0.0)
        self.assertAlmostEqual(echoes[110, 1], 0.5)
        self.assertAlmostEqual(echoes[210, 0], 0.25)
        self.assertAlmostEqual(float(np.abs(echoes).sum()), sum(0.5 ** k for k in range(1, 10)))


class FilterTest(unittest.TestCase):
    def test_lowpass_passes_low_tones_and_rings_at_a_resonant_cutoff(self):
        n = 8820
        t = np.arange(n) / synth.RATE
        tones = np.stack([np.sin(2 * np.pi * 100 * t), np.sin(2 * np.pi * 8000 * t),
                          np.sin(2 * np.pi * 1000 * t)], axis=1)
        cutoff = np.full((n, 3), 1000.0)
        q = np.stack([np.full(n, 0.707), np.full(n, 0.707), np.full(n, 8.0)], axis=1)
        out = synth.svf_lowpass_voices(tones, cutoff, q)
        level = np.sqrt(np.mean(out[n // 2:] ** 2, axis=0) * 2)
        self.assertAlmostEqual(level[0], 1.0, delta=0.02)
        self.assertLess(level[1], 0.03)
        self.assertAlmostEqual(level[2], 8.0, delta=0.2)


    def test_band_pass_keeps_one_level_below_the_cutoff_and_peaks_at_it(self):
        # The trapezoidal filter is the analogue s / (s^2 + s / q + 1) through the bilinear map.
        n, cutoff = 17640, 2000.0
        t = np.arange(n) / synth.RATE
        cases = ((100.0, 0.707), (500.0, 12.0), (2000.0, 12.0), (2000.0, 0.707), (9000.0, 4.0))
        tones = np.stack([np.sin(2 * np.pi * hz * t) for hz, _ in cases], axis=1)
        q = np.stack([np.full(n, q) for _, q in cases], axis=1)
        _, band = synth.svf_voices(tones, np.full((n, len(cases)), cutoff), q)
        level = np.sqrt(np.mean(band[n // 2:] ** 2, axis=0) * 2)
        for (hz, q_value), got in zip(cases, level):
            with self.subTest(hz=hz, q=q_value):
                w = np.tan(np.pi * hz / synth.RATE) / np.tan(np.pi * cutoff / synth.RATE)
                self.assertAlmostEqual(got, w / np.hypot(1.0 - w * w, w / q_value), delta=0.02 * max(got, 1.0))


class SaturateTest(unittest.TestCase):
    def test_overtones_above_nyquist_do_not_fold_back(self):
        n = synth.RATE
        t = np.arange(n) / synth.RATE
        window = np.hanning(n // 2)
        f = np.fft.rfftfreq(n // 2, 1.0 / synth.RATE)
        # (tone, drive, how far under the output its inharmonic rest stays in dB): tanh at the
        # sample rate itself leaves only 18 to 45 dB. Driven hard, overtones past three times the
        # Nyquist limit are loud enough to fold back a little even from twice the rate.
        for hz, drive, floor_db in ((2000.0, 4.0, 90.0), (5000.0, 2.0, 80.0), (7000.0, 1.5, 75.0),
                                    (9000.0, 1.5, 60.0), (7000.0, 3.0, 45.0)):
            with self.subTest(hz=hz, drive=drive):
                tone = np.stack([np.sin(2 * np.pi * hz * t), 0.5 * np.sin(2 * np.pi * hz * t)], axis=1)
                out = synth.saturate(tone, drive)
                self.assertEqual(out.shape, tone.shape)
                plain = np.tanh(drive * tone)
                for channel in range(2):
                    power = np.abs(np.fft.rfft(out[n // 4:3 * n // 4, channel] * window)) ** 2
                    on_grid = np.abs(f / hz - np.round(f / hz)) * hz < 8.0
                    self.assertLess(10 * np.log10(power[~on_grid].sum() / power.sum()), -floor_db)
                    # Below the Nyquist limit it is the same curve: the fundamental as loud as tanh's.
                    bin_ = int(round(hz * (n // 2) / synth.RATE))
                    want = np.abs(np.fft.rfft(plain[n // 4:3 * n // 4, channel] * window))[bin_]
                    self.assertAlmostEqual(np.sqrt(power[bin_]) / want, 1.0, delta=0.01)


    def test_a_long_signal_in_blocks_is_the_signal_whole(self):
        rng = np.random.default_rng(5)
        # Music that starts and ends in silence, as a song does.
        x = synth.fft_band(rng.standard_normal((150000, 2)), 50.0, 12000.0) * 0.5
        x *= np.minimum(1.0, np.minimum(np.arange(150000), np.arange(150000)[::-1]) / 2000.0)[:, None]
        whole = synth.saturate(x, 3.0, block=1 << 18)
        for block in (1 << 12, 30000):
            with self.subTest(block=block):
                # Within 60 dB of full scale: far under what the song around it plays.
                np.testing.assert_allclose(synth.saturate(x, 3.0, block=block), whole, atol=1e-3)


class ResonantSawTest(unittest.TestCase):
    def harmonic_levels(self, out, hz, count):
        spectrum = np.abs(np.fft.rfft(out)) * 2 / out.shape[0]
        return np.array([spectrum[int(round(k * hz * out.shape[0] / synth.RATE))] for k in range(1, count + 1)])

    def test_harmonics_follow_the_filter_and_stop_below_nyquist(self):
        n, hz = synth.RATE, 1000.0
        cases = (("open, saw", 20000.0, 0.707, False, lambda k: 1.0 / k),
                 ("resonant at the 4th", 4000.0, 6.0, False,
                  lambda k: 1.0 / k / np.sqrt((1 - (k / 4) ** 2) ** 2 + (k / 4 / 6.0) ** 2)),
                 ("open, square", 20000.0, 0.707, True, lambda k: (2.0 / k if k % 2 else 0.0)))
        for name, cutoff, q, odd, expected in cases:
            with self.subTest(name):
                out = synth.resonant_saw(np.full(n, hz), cutoff, q, harmonics=64, odd_only=odd)
                levels = self.harmonic_levels(out, hz, 19) * np.pi / 2
                want = np.array([expected(k) for k in range(1, 20)])
                np.testing.assert_allclose(levels, want, atol=0.02 * want.max())
                # Nothing folds back from above the Nyquist limit between the harmonics.
                spectrum = np.abs(np.fft.rfft(out)) * 2 / n
                between = np.delete(spectrum[:20500], np.arange(0, 20500, 1000))
                self.assertLess(between.max(), 1e-6)


class SweptNoiseTest(unittest.TestCase):
    def centroid(self, part):
        spectrum = np.abs(np.fft.rfft(part[:, 0])) ** 2
        f = np.fft.rfftfreq(part.shape[0], 1.0 / synth.RATE)
        return float((spectrum * f).sum() / spectrum.sum())

    def test_the_band_glides_the_way_it_is_asked_and_peaks_at_one(self):
        n = synth.RATE
        for name, start, end in (("riser", 300.0, 8000.0), ("downlifter", 8000.0, 300.0)):
            with self.subTest(name):
                out = synth.swept_noise(np.random.default_rng(5), n, start, end)
                self.assertEqual(out.shape, (n, 2))
                self.assertAlmostEqual(float(np.max(np.abs(out))), 1.0)
                first, last = self.centroid(out[:n // 8]), self.centroid(out[-n // 8:])
                self.assertLess(abs(np.log2(first / start)), 1.0)
                self.assertLess(abs(np.log2(last / end)), 1.0)


class SyndrumTest(unittest.TestCase):
    def pitch(self, part):
        """Hz from the rising zero crossings of a stretch of a sine."""
        rising = np.flatnonzero((part[:-1] < 0) & (part[1:] >= 0))
        return (len(rising) - 1) * synth.RATE / (rising[-1] - rising[0])

    def test_the_pitch_falls_from_its_start_by_the_octaves_asked_and_peaks_at_one(self):
        for name, hz, fall in (("tom", 200.0, 1.0), ("pew", 400.0, 2.5)):
            with self.subTest(name):
                out = synth.syndrum(hz, length=3.0, fall=fall, sweep=0.3, tau=2.0)
                self.assertAlmostEqual(float(np.max(np.abs(out))), 1.0)
                self.assertAlmostEqual(self.pitch(out[:int(0.02 * synth.RATE)]), hz, delta=0.08 * hz)
                end = hz * 2.0 ** -fall
                settled = out[int(2.0 * synth.RATE):int(2.9 * synth.RATE)]
                self.assertAlmostEqual(self.pitch(settled), end, delta=0.01 * end)
                self.assertLess(abs(out[-1]), 1e-3)


class SupersawTest(unittest.TestCase):
    def level_near(self, channel, hz):
        spectrum = np.abs(np.fft.rfft(channel)) ** 2
        f = np.fft.rfftfreq(channel.shape[0], 1.0 / synth.RATE)
        return float(np.sqrt(spectrum[(f > hz - 6) & (f < hz + 6)].sum() * 2) / channel.shape[0])

    def test_voices_spread_over_the_detune_from_left_to_right(self):
        sine = synth.harmonic_table([1.0])
        low, high = 1000.0 * 2 ** (-100 / 2400), 1000.0 * 2 ** (100 / 2400)
        for name, width in (("wide", 1.0), ("narrow", 0.0)):
            with self.subTest(name):
                out = synth.supersaw(sine, np.full(synth.RATE, 1000.0), 100.0, voices=3, width=width)
                left, right = out[:, 0], out[:, 1]
                for hz in (low, 1000.0, high):
                    self.assertGreater(self.level_near(left, hz) + self.level_near(right, hz), 0.2, hz)
                if width:
                    self.assertGreater(self.level_near(left, low), 20 * self.level_near(right, low))
                    self.assertGreater(self.level_near(right, high), 20 * self.level_near(left, high))
                    self.assertAlmostEqual(self.level_near(left, 1000.0), self.level_near(right, 1000.0), delta=0.01)
                else:
                    np.testing.assert_allclose(left, right)


class FadeOutTest(unittest.TestCase):
    def test_the_dry_bus_falls_to_silence_and_stays_there(self):
        for name, n, start, end, want in (("inside", 10, 4, 8, [1, 1, 1, 1, 1, 0.75, 0.5, 0.25, 0, 0]),
                                          ("cut by an excerpt", 6, 4, 8, [1, 1, 1, 1, 1, 0.75]),
                                          ("after an excerpt", 3, 4, 8, [1, 1, 1])):
            with self.subTest(name):
                mix = Mix(n)
                mix.dry[:] = 1.0
                mix.fade_out(start, end)
                np.testing.assert_allclose(mix.dry[:, 0], want)
                np.testing.assert_allclose(mix.dry[:, 1], want)


class MidiWriterTest(unittest.TestCase):
    def test_a_key_struck_again_where_it_ends_is_released_first(self):
        track = midi_writer.Track("Lead")
        track.note(1.0, 2.0, 60)
        track.control(1.0, 74, 20)
        track.note(0.0, 1.0, 60)
        track.note(0.5, 1.0, 64)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "t.mid")
            midi_writer.write(path, 75.0, [track])
            song = mido.MidiFile(path)
        self.assertEqual(song.ticks_per_beat, midi_writer.TICKS_PER_BEAT)
        self.assertEqual(song.tracks[0][1].tempo, 800000)
        now, events = 0, []
        for message in song.tracks[1]:
            now += message.time
            if not message.is_meta:
                events.append((now / midi_writer.TICKS_PER_BEAT, message.type, getattr(message, "note", None)))
        self.assertEqual(events, [(0.0, "note_on", 60), (0.5, "note_on", 64), (1.0, "note_off", 60),
                                  (1.0, "note_off", 64), (1.0, "control_change", None), (1.0, "note_on", 60),
                                  (2.0, "note_off", 60)])
        self.assertEqual(track.key_records(), [60, 64])

    def test_what_the_reader_would_drop_or_refuse_is_refused(self):
        track = midi_writer.Track("Lead")
        for bad in ((7, 10), (10, 10), (74, 128)):
            with self.assertRaises(ValueError):
                track.control(0.0, *bad)
        with self.assertRaises(ValueError):
            track.note(0.0, 1.0 / 7.0, 60)
            midi_writer.write(os.devnull, 75.0, [track])
        with self.assertRaises(ValueError):
            midi_writer.write(os.devnull, 75.0, [midi_writer.Track("Empty")])


class MakeMusicTest(unittest.TestCase):
    def test_the_drive_lifts_the_body_of_the_song_under_its_loudest_peak_at_the_ceiling(self):
        t = np.arange(synth.RATE) / synth.RATE
        for drive_db, ceiling_db in ((0.0, -2.0), (1.0, -2.0), (3.0, -2.0), (1.0, -2.6)):
            with self.subTest(drive_db=drive_db, ceiling_db=ceiling_db):
                ceiling = 10 ** (ceiling_db / 20)
                mix = np.stack([0.25 * np.sin(2 * np.pi * 440 * t)] * 2, axis=1).astype(np.float32)
                mix[30000:30010] = 1.0
                mix[30010:30020] = -1.0
                pcm = make_music.master(mix, drive_db, ceiling_db).reshape(-1, 2) / 32767.0
                body = np.max(np.abs(pcm[:20000]))
                self.assertAlmostEqual(body, 0.25 * ceiling * 10 ** (drive_db / 20), delta=0.005)
                self.assertLessEqual(np.max(np.abs(pcm)), ceiling + 1e-4)

    def test_a_score_without_note_data_renders_its_stream_alone_and_the_same_twice(self):
        problems = check_reproducible.compare(MAKE_MUSIC, ["--score", PLAIN_SCORE], ["data/music/plain.mp3"])
        self.assertEqual(problems, [])

    def test_an_excerpt_is_the_start_of_the_song_within_the_stream_rules(self):
        with tempfile.TemporaryDirectory() as folder:
            for excerpt in (None, 1.5):
                args = ["--out", folder, "--score", PLAIN_SCORE] + (["--excerpt", str(excerpt)] if excerpt else [])
                subprocess.run([sys.executable, MAKE_MUSIC] + args, check=True)
                layout, samples = decode(os.path.join(folder, "data/music/plain.mp3"), folder)
                self.assertEqual(layout, (2, 2, synth.RATE))
                self.assertEqual(samples.shape[0], round((excerpt or 4.0) * synth.RATE))
                peak = np.max(np.abs(samples.astype(np.int32))) / 32768.0
                self.assertLessEqual(peak, 10 ** (-1 / 20))
                self.assertGreater(peak, 10 ** (-3 / 20))
                # The second pluck starts on its beat, left of the centre.
                second = samples[synth.RATE // 2 - 1000:synth.RATE // 2 + 2000].astype(np.float64)
                self.assertLess(np.abs(second[:900]).max(), 0.3 * np.abs(second).max())
                self.assertGreater(np.abs(second[:, 0]).max(), 1.2 * np.abs(second[:, 1]).max())

    def test_the_stream_check_refuses_what_the_player_must_not_get(self):
        t = np.arange(synth.RATE) / synth.RATE
        tone = np.sin(2 * np.pi * 440 * t) * 32767
        cases = (("quiet stereo", np.stack([tone, tone], 1) * 0.7, 2, synth.RATE, synth.RATE, None),
                 ("full scale", np.stack([tone, tone], 1), 2, synth.RATE, synth.RATE, "dBFS"),
                 ("mono", tone * 0.7, 1, synth.RATE, synth.RATE, "channels"),
                 ("48 kHz", np.stack([tone, tone], 1) * 0.7, 2, 48000, synth.RATE, "Hz"),
                 ("shorter than the mix", np.stack([tone, tone], 1) * 0.7, 2, synth.RATE, synth.RATE + 1, "frames"))
        with tempfile.TemporaryDirectory() as folder:
            for name, samples, channels, rate, frames, refusal in cases:
                with self.subTest(name):
                    wav, mp3 = os.path.join(folder, "in.wav"), os.path.join(folder, "out.mp3")
                    write_wav(wav, np.rint(samples), channels, rate)
                    subprocess.run(["lame", "--quiet", "--resample", str(rate / 1000), wav, mp3], check=True)
                    if refusal is None:
                        make_music.check_stream(mp3, frames)
                    else:
                        with self.assertRaisesRegex(SystemExit, refusal):
                            make_music.check_stream(mp3, frames)


class BandReportTest(unittest.TestCase):
    def tone(self, hz, amplitude, seconds=4.0, channels=(1.0, 1.0)):
        t = np.arange(int(seconds * synth.RATE)) / synth.RATE
        return np.stack([amplitude * c * np.sin(2 * np.pi * hz * t) for c in channels], axis=1)

    def test_k_weighting_at_48_khz_is_the_published_filter(self):
        # The two biquads of BS.1770 as printed for 48 kHz.
        shelf = ((1.53512485958697, -2.69169618940638, 1.19839281085285), (1.0, -1.69065929318241, 0.73248077421585))
        high_pass = ((1.0, -2.0, 1.0), (1.0, -1.99004745483398, 0.99007225036621))
        f = np.array([20.0, 40.0, 100.0, 997.0, 3000.0, 10000.0, 20000.0])
        z = np.exp(-2j * np.pi * f / 48000.0)
        want = np.ones_like(f)
        for b, a in (shelf, high_pass):
            want *= np.abs(np.polyval(b[::-1], z) / np.polyval(a[::-1], z))
        np.testing.assert_allclose(20 * np.log10(band_report.k_weighting(f, 48000)), 20 * np.log10(want), atol=0.01)

    def test_loudness_of_tones_and_its_gates(self):
        silence = np.zeros((2 * synth.RATE, 2))
        # (what, song, LUFS, tolerance): blocks that straddle the edge of a gated stretch still count,
        # a few tenths of a dB; without the gates those songs would measure about 3 dB lower.
        cases = (("1 kHz at -20 dBFS in both channels", self.tone(997.0, 0.1), -20.0, 0.05),
                 ("in one channel", self.tone(997.0, 0.1, channels=(1.0, 0.0)), -23.0, 0.05),
                 ("silence is gated out", np.concatenate([silence, self.tone(997.0, 0.1), silence]), -20.0, 0.4),
                 ("a stretch 20 dB down is gated out",
                  np.concatenate([self.tone(997.0, 0.1), self.tone(997.0, 0.01)]), -20.0, 0.4),
                 # The K curve: about 8.3 dB down at 30 Hz, 3.3 dB up at 4 kHz against 1 kHz.
                 ("sub-bass counts for little", self.tone(30.0, 0.1), -29.0, 0.1),
                 ("presence counts for more", self.tone(4000.0, 0.1), -16.7, 0.1))
        for name, x, lufs, tolerance in cases:
            with self.subTest(name):
                self.assertAlmostEqual(band_report.loudness(x), lufs, delta=tolerance)

    def test_band_shares_split_the_energy_at_the_band_edges(self):
        x = self.tone(60.0, 1.0) + self.tone(700.0, 1.0) + self.tone(3000.0, 1.0) + self.tone(9000.0, 2.0)
        np.testing.assert_allclose(band_report.band_shares(x), [1 / 7, 1 / 7, 1 / 7, 4 / 7], atol=1e-3)

    def test_sections_of_a_timeline_meet_end_to_start(self):
        text = ("# the look holds all show long\nsection look at 0\n0 a 1 step\nsection intro at 0\n"
                "section groove at 32  # the kick doubles\nsection drop1 at 96\nsection drop1-cuts at 96\n"
                "section late at 130\n")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "timeline.txt")
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            self.assertEqual(band_report.timeline_sections(path, 128),
                             [(0.0, 32.0, "look/intro"), (32.0, 96.0, "groove"), (96.0, 128.0, "drop1/drop1-cuts")])

    def test_limiter_columns_tell_its_deepest_cut_and_how_long_it_works(self):
        gain = np.ones(1000)
        gain[100:150] = 0.5
        gain[500:520] = 0.95
        deepest, busy = band_report.limiter_columns(gain)
        self.assertAlmostEqual(deepest, 6.02, places=2)
        self.assertAlmostEqual(busy, 0.05)


if __name__ == "__main__":
    unittest.main()
