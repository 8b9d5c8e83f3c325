"""The buses a score's parts play into and the last steps of its mix: the delay's and the room's
returns and the silences before drops. Positions and lengths are in samples."""
import numpy as np

from tools.music import synth


def excerpt_length(total, seconds):
    """The samples to render: the whole song, or its first seconds when seconds is given."""
    return total if seconds is None else min(total, int(round(seconds * synth.RATE)))


class Mix:
    """The buses every part plays into: dry, the reverb send and the delay send (stereo, single
    precision), and the kick's ducking curve for the parts that make room for it."""

    def __init__(self, n):
        self.n = n
        self.dry = np.zeros((n, 2), dtype=np.float32)
        self.reverb = np.zeros((n, 2), dtype=np.float32)
        self.echo = np.zeros((n, 2), dtype=np.float32)
        self.kicks = []
        self.duck = np.ones(n, dtype=np.float32)

    def duck_under(self, kicks, depth, release):
        """The kicks' starts, and the curve that dips by depth at each and recovers over release
        seconds: what add(ducked=True) follows."""
        self.kicks = kicks
        self.duck = synth.sidechain(self.n, kicks, depth, release).astype(np.float32)

    def add(self, sound, start, dry=1.0, reverb=0.0, echo=0.0, ducked=False, position=0.0, bus=None):
        """Adds a sound from sample start; a mono sound is panned to position first. ducked is
        True for the kick's ducking curve, or a curve of its own; bus replaces the dry bus."""
        if sound.ndim == 1:
            sound = synth.pan(sound, position)
        gain = (self.duck if ducked is True else ducked) if ducked is not False else None
        for target, level in ((self.dry if bus is None else bus, dry), (self.reverb, reverb), (self.echo, echo)):
            if level:
                synth.stamp(target, sound * level, start, gain)

    def return_sends(self, rng, delay, feedback, echo_dry, echo_room, room_gain, **room):
        """Brings the sends back into the dry bus: the ping-pong delay's echoes (delay samples apart)
        at echo_dry, and into the room at echo_room; then the room (synth.reverb with the room
        arguments) times room_gain, a level or a curve. Each send is dropped once used: a whole
        song's buses are large."""
        echoes = synth.feedback_delay(self.echo, delay, feedback)
        self.echo = None
        self.dry += echoes * echo_dry
        self.reverb += echoes * echo_room
        del echoes
        wet = synth.reverb(self.reverb, rng, **room)
        self.reverb = None
        wet *= room_gain
        self.dry += wet

    def silence(self, spans, total):
        """Silences the dry bus, tails included, over each span (start, end) after a 4 ms fade. The
        curve is laid over the whole song of total samples, so that an excerpt that ends inside a
        fade gets that fade's start."""
        gain = np.ones(total, dtype=np.float32)
        fade = int(0.004 * synth.RATE)
        for start, end in spans:
            gain[start:end] = 0.0
            gain[start - fade:start] = np.linspace(1.0, 0.0, fade)
        self.dry *= gain[:self.n][:, None]

    def fade_out(self, start, end):
        """Fades the dry bus from full at sample start to nothing at end, and keeps it silent after."""
        if start >= self.n:
            return
        gain = np.clip((end - np.arange(start, self.n)) / (end - start), 0.0, 1.0).astype(np.float32)
        self.dry[start:] *= gain[:, None]
