"""A small synthesizer on numpy arrays: band-limited wavetable oscillators, envelopes, a resonant
state-variable filter run over many voices at once, noise drums, a feedback delay and a convolution
reverb. Every function is deterministic; noise comes from generators seeded by the caller.

Signals are float64 arrays at RATE samples per second: mono as shape (n,), stereo as (n, 2).
"""
import numpy as np

RATE = 44100
TABLE_SIZE = 2048


def key_to_hz(key):
    return 440.0 * 2.0 ** ((np.asarray(key, dtype=np.float64) - 69.0) / 12.0)


# --- Oscillators -------------------------------------------------------------------------------

def harmonic_table(amplitudes):
    """One period of sum(a_k sin(2 pi k x)), k from 1: a band-limited single-cycle wave."""
    x = np.arange(TABLE_SIZE) / TABLE_SIZE
    table = np.zeros(TABLE_SIZE)
    for k, a in enumerate(amplitudes, start=1):
        if a:
            table += a * np.sin(2.0 * np.pi * k * x)
    return table


def saw_table(harmonics):
    return harmonic_table([1.0 / k for k in range(1, harmonics + 1)]) * (2.0 / np.pi)


def square_table(harmonics):
    return harmonic_table([(1.0 / k if k % 2 else 0.0) for k in range(1, harmonics + 1)]) * (4.0 / np.pi)


def phase_from_hz(hz, start_phase=0.0, axis=0):
    """Running phase in cycles (0..1) for a frequency array, integrated along axis."""
    return np.mod(start_phase + np.cumsum(hz / RATE, axis=axis), 1.0)


def read_table(table, phase):
    """Linear interpolation of a single-cycle table at phases in cycles."""
    position = phase * TABLE_SIZE
    index = np.floor(position).astype(np.int64)
    frac = position - index
    index %= TABLE_SIZE
    return table[index] + frac * (table[(index + 1) % TABLE_SIZE] - table[index])


def resonant_saw(hz, cutoff_hz, q, harmonics=48, odd_only=False):
    """A saw (a square with odd_only) through a resonant 2-pole lowpass, built harmonic by harmonic:
    each takes the filter's gain at its own frequency, so pitch and cutoff may move every sample
    without a recursive filter. hz and cutoff_hz are per-sample arrays of one length (or cutoff_hz a
    number); harmonics past the Nyquist limit or far above the cutoff are left out."""
    hz = np.asarray(hz, dtype=np.float64)
    cutoff = np.broadcast_to(np.asarray(cutoff_hz, dtype=np.float64), hz.shape)
    top = int(min(harmonics, 0.45 * RATE / np.max(hz), 6.0 * np.max(cutoff) / np.min(hz) + 1))
    cycles = np.cumsum(hz / RATE)
    out = np.zeros(hz.shape)
    for k in range(1, top + 1, 2 if odd_only else 1):
        ratio = k * hz / cutoff
        gain = 1.0 / np.sqrt((1.0 - ratio ** 2) ** 2 + (ratio / q) ** 2)
        out += gain / k * np.sin(2.0 * np.pi * np.mod(k * cycles, 1.0))
    return out * (4.0 / np.pi if odd_only else 2.0 / np.pi)


# --- Envelopes ---------------------------------------------------------------------------------

def seconds(n):
    return np.arange(n) / RATE


def decay(n, tau, attack=0.0015):
    """exp(-t / tau) with a short linear attack that keeps the onset click-free."""
    t = seconds(n)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.minimum(1.0, t / attack)
    return env


def adsr(n, gate, attack, decay_s, sustain, release):
    """Attack, decay to the sustain level, then release from wherever the gate closes."""
    t = seconds(n)
    gate_s = gate / RATE
    rise = np.minimum(1.0, t / max(attack, 1e-4))
    fall = sustain + (1.0 - sustain) * np.exp(-np.maximum(0.0, t - attack) / max(decay_s, 1e-4))
    level = np.where(t < attack, rise, fall)
    at_gate = np.interp(gate_s, t, level) if gate < n else level[-1]
    tail = at_gate * np.clip(1.0 - (t - gate_s) / max(release, 1e-4), 0.0, 1.0)
    return np.where(t < gate_s, level, tail)


# --- Filters -----------------------------------------------------------------------------------

def svf_lowpass_voices(x, cutoff_hz, q):
    """Resonant 2-pole lowpass (trapezoidal state-variable filter) over voices at once.

    x, cutoff_hz and q have shape (samples, voices); the recursion runs along the samples, each
    voice from a silent state. The cost is one small vector step per sample of the longest voice.
    """
    return svf_voices(x, cutoff_hz, q)[0]


def svf_voices(x, cutoff_hz, q):
    """svf_lowpass_voices with the filter's band-pass beside its lowpass: (low, band). Both peak at
    q times the input at the cutoff; below it the band falls by 6 dB an octave where the low stays."""
    g = np.tan(np.pi * np.clip(cutoff_hz, 20.0, 0.45 * RATE) / RATE)
    k = 1.0 / q
    a1 = 1.0 / (1.0 + g * (g + k))
    a2 = g * a1
    a3 = g * a2
    low = np.empty_like(x)
    band = np.empty_like(x)
    ic1 = np.zeros(x.shape[1])
    ic2 = np.zeros(x.shape[1])
    for i in range(x.shape[0]):
        v3 = x[i] - ic2
        v1 = a1[i] * ic1 + a2[i] * v3
        v2 = ic2 + a2[i] * ic1 + a3[i] * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        low[i] = v2
        band[i] = v1
    return low, band


def saturate(x, drive, block=1 << 18, margin=1 << 14):
    """tanh(drive * x) along the first axis, worked out at twice the sample rate: the overtones it
    adds between the Nyquist limit and three times it are dropped instead of folding back down as
    inharmonic tones. A long signal goes block by block, each with margin samples of its neighbours
    on either side, where the resampling's edges ring."""
    n = x.shape[0]
    if n <= block:
        return _saturate_block(x, drive)
    out = np.empty(x.shape)
    for start in range(0, n, block):
        low, high = max(0, start - margin), min(n, start + block + margin)
        end = min(n, start + block)
        out[start:end] = _saturate_block(x[low:high], drive)[start - low:end - low]
    return out


def _saturate_block(x, drive):
    n = x.shape[0]
    size = 1 << int(np.ceil(np.log2(n)))
    up = np.fft.irfft(np.fft.rfft(x, n=size, axis=0), n=2 * size, axis=0) * 2.0
    np.tanh(drive * up, out=up)
    return np.fft.irfft(np.fft.rfft(up, axis=0)[:size // 2 + 1], n=size, axis=0)[:n] / 2.0


def fft_band(x, low_hz=None, high_hz=None, slope=4, rate=RATE):
    """Zero-phase band filter in the frequency domain with soft Butterworth-like edges."""
    spectrum = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(x.shape[0], 1.0 / rate)
    gain = np.ones_like(f)
    if low_hz:
        gain /= np.sqrt(1.0 + (low_hz / np.maximum(f, 1e-3)) ** (2 * slope))
    if high_hz:
        gain /= np.sqrt(1.0 + (f / high_hz) ** (2 * slope))
    if x.ndim == 2:
        gain = gain[:, None]
    return np.fft.irfft(spectrum * gain, n=x.shape[0], axis=0)


def band(x, low_hz, high_hz, slope=4):
    """fft_band over zeros up to a power of two: the transform of an odd length with large prime
    factors is many times slower."""
    size = 1 << int(np.ceil(np.log2(x.shape[0])))
    padded = np.zeros((size,) + x.shape[1:])
    padded[:x.shape[0]] = x
    return fft_band(padded, low_hz, high_hz, slope)[:x.shape[0]]


# --- Drums -------------------------------------------------------------------------------------

def kick(length=0.45, start_hz=160.0, end_hz=46.0, sweep=0.035, tau=0.16, drive=2.2):
    n = int(length * RATE)
    t = seconds(n)
    hz = end_hz + (start_hz - end_hz) * np.exp(-t / sweep)
    body = np.sin(2.0 * np.pi * np.cumsum(hz) / RATE) * decay(n, tau, attack=0.0004)
    click = np.sin(2.0 * np.pi * 1800.0 * t) * decay(n, 0.003, attack=0.0002) * 0.35
    out = np.tanh(drive * (body + click)) / np.tanh(drive)
    out *= np.clip((length - t) / 0.02, 0.0, 1.0)
    return out


def noise_hit(rng, length, tau, low_hz, high_hz, attack=0.0005):
    n = int(length * RATE)
    shaped = fft_band(rng.standard_normal(n), low_hz, high_hz)
    shaped /= np.max(np.abs(shaped))
    return shaped * decay(n, tau, attack)


def hat(rng, open_hat=False):
    if open_hat:
        return noise_hit(rng, 0.32, 0.09, 6500.0, 15000.0)
    return noise_hit(rng, 0.07, 0.018, 7500.0, 16000.0)


def clap(rng):
    """Three quick bursts and a short diffuse tail, band-passed around 1.4 kHz."""
    n = int(0.35 * RATE)
    t = seconds(n)
    env = np.zeros(n)
    for offset in (0.0, 0.011, 0.022):
        shifted = t - offset
        env = np.maximum(env, np.where(shifted >= 0, np.exp(-np.maximum(shifted, 0) / 0.006), 0.0))
    env = np.maximum(env, 0.55 * np.where(t >= 0.03, np.exp(-(t - 0.03) / 0.07), 0.0))
    env *= np.minimum(1.0, t / 0.0005)
    body = fft_band(rng.standard_normal(n), 900.0, 2600.0, slope=2)
    body /= np.max(np.abs(body))
    return body * env


def snare(rng, length=0.3, tone_hz=185.0):
    """A tuned body that drops a little in pitch under a band of noise that rings longer."""
    n = int(length * RATE)
    t = seconds(n)
    hz = tone_hz * (1.0 + 0.5 * np.exp(-t / 0.01))
    phase = 2.0 * np.pi * np.cumsum(hz) / RATE
    body = (np.sin(phase) + 0.5 * np.sin(1.78 * phase)) * decay(n, 0.045, attack=0.0005)
    rattle = fft_band(rng.standard_normal(n), 1200.0, 9000.0, slope=2)
    rattle /= np.max(np.abs(rattle))
    out = 0.45 * body + rattle * decay(n, 0.09, attack=0.0005)
    out *= np.clip((length - t) / 0.02, 0.0, 1.0)
    return out / np.max(np.abs(out))


def gated_snare(rng, gate=0.16, length=0.3):
    """The big snare of the eighties: a snare and a clap over a burst of room noise that holds for
    gate seconds and is then cut off, as a noise gate cuts a plate reverb. Peaks at 1."""
    n = int(length * RATE)
    t = seconds(n)
    room = fft_band(rng.standard_normal(n), 700.0, 7500.0, slope=2)
    room /= np.max(np.abs(room))
    room *= np.clip(t / 0.012, 0.0, 1.0) * (0.8 - 0.3 * t / gate) * np.clip((gate + 0.012 - t) / 0.012, 0.0, 1.0)
    out = 0.7 * snare(rng, length) + 0.5 * clap(rng)[:n] + 0.45 * room
    return out / np.max(np.abs(out))


def syndrum(hz, length=0.5, fall=1.0, sweep=0.1, tau=0.16):
    """The electronic tom of late-seventies disco: a sine that starts at hz and falls by fall octaves,
    most of the way within sweep seconds, under an exponential decay. Peaks at 1."""
    n = int(length * RATE)
    t = seconds(n)
    f = hz * 2.0 ** (-fall * (1.0 - np.exp(-t / sweep)))
    out = np.sin(2.0 * np.pi * np.cumsum(f) / RATE) * decay(n, tau, attack=0.0005)
    out *= np.clip((length - t) / 0.02, 0.0, 1.0)
    return out / np.max(np.abs(out))


def crash(rng, length=2.6):
    n = int(length * RATE)
    body = fft_band(rng.standard_normal((n, 2)), 3500.0, 17000.0, slope=2)
    body /= np.max(np.abs(body))
    return body * decay(n, 0.7, attack=0.0008)[:, None]


def boom(length=1.6, hz=42.0):
    """A low sine impact that falls slightly in pitch."""
    n = int(length * RATE)
    t = seconds(n)
    f = hz * (1.0 + 0.6 * np.exp(-t / 0.08))
    return np.sin(2.0 * np.pi * np.cumsum(f) / RATE) * decay(n, 0.45, attack=0.0006)


def swept_noise(rng, n, from_hz, to_hz, shape=1.0, width=0.6):
    """Stereo noise whose band glides from from_hz to to_hz over n samples (rising for a riser,
    falling for a downlifter): octave bands of one noise, each loudest while the glide passes it.
    shape bends the glide (above 1 it lingers low and rushes at the end); width is the passing
    band's spread in octaves. Peaks at 1."""
    size = 1 << int(np.ceil(np.log2(n)))
    spectrum = np.fft.rfft(rng.standard_normal((size, 2)), axis=0)
    f = np.fft.rfftfreq(size, 1.0 / RATE)
    octave = np.log2(np.maximum(f, 1.0))
    low, high = sorted((from_hz, to_hz))
    centres = np.arange(np.log2(low) - 1.0, np.log2(high) + 1.5, 0.5)
    glide = np.log2(from_hz) + (np.log2(to_hz) - np.log2(from_hz)) * np.linspace(0.0, 1.0, n) ** shape
    out = np.zeros((n, 2))
    for c in centres:
        gain = np.exp(-0.5 * ((octave - c) / 0.35) ** 2)
        part = np.fft.irfft(spectrum * gain[:, None], n=size, axis=0)[:n]
        out += part * np.exp(-0.5 * ((glide - c) / width) ** 2)[:, None]
    return out / np.max(np.abs(out))


def supersaw(table, hz, spread_cents, voices=7, width=1.0):
    """A stack of voices of one single-cycle table, detuned evenly across spread_cents and spread
    across the stereo field by width, each from its own fixed phase. hz is a per-sample array."""
    out = np.zeros((hz.shape[0], 2))
    for v in range(voices):
        x = 2.0 * v / (voices - 1) - 1.0
        phase = phase_from_hz(hz * 2.0 ** (x * spread_cents / 2400.0), start_phase=(0.618 * v) % 1.0)
        out += pan(read_table(table, phase), x * width)
    return out / np.sqrt(voices)


# --- Mixing helpers ----------------------------------------------------------------------------

def stamp(buffer, sound, start, gain=None):
    """Adds sound into buffer from sample start, cut at the buffer's end; gain, when given, is a
    curve as long as the buffer that scales the sound where it lands."""
    if start >= buffer.shape[0]:
        return
    end = min(buffer.shape[0], start + sound.shape[0])
    part = sound[: end - start]
    if gain is not None:
        part = part * (gain[start:end, None] if part.ndim == 2 else gain[start:end])
    buffer[start:end] += part


def pan(mono, position):
    """Constant-power pan: position -1 (left) .. 1 (right)."""
    angle = (position + 1.0) * np.pi / 4.0
    return np.stack([mono * np.cos(angle), mono * np.sin(angle)], axis=-1)


def feedback_delay(x, delay_samples, feedback):
    """The echoes of a ping-pong delay: y[n] = x[n] + feedback * y[n - d] with the channels swapped
    at each repeat, computed a block of d samples at a time; x itself is left out."""
    y = x.copy()
    d = delay_samples
    for start in range(d, y.shape[0], d):
        end = min(start + d, y.shape[0])
        echo = y[start - d:end - d]
        y[start:end] += feedback * echo[:, ::-1]
    y -= x
    return y


def reverb_response(rng, length, decay_s, rate, low_hz=200.0, high_hz=7000.0):
    """A stereo room: decorrelated noise under an exponential decay, darker as it fades."""
    n = int(length * rate)
    t = np.arange(n) / rate
    noise = rng.standard_normal((n, 2))
    bright = fft_band(noise, low_hz, high_hz, slope=1, rate=rate)
    dark = fft_band(noise, low_hz, high_hz * 0.25, slope=1, rate=rate)
    mix = np.clip(t / length, 0.0, 1.0)[:, None]
    ir = (bright * (1.0 - mix) + dark * mix) * np.exp(-t * 6.9 / decay_s)[:, None]
    ir *= np.minimum(1.0, t / 0.01)[:, None]
    return ir / np.sqrt(np.sum(ir ** 2, axis=0))


def convolve(x, ir, block=1 << 17):
    """Overlap-add FFT convolution of stereo x with a stereo impulse response, channel by channel."""
    n, m = x.shape[0], ir.shape[0]
    size = 1 << int(np.ceil(np.log2(block + m - 1)))
    ir_spectrum = np.fft.rfft(ir, size, axis=0)
    out = np.zeros((n + m - 1, 2))
    for start in range(0, n, block):
        chunk = x[start:start + block]
        if not np.any(chunk):
            continue
        wet = np.fft.irfft(np.fft.rfft(chunk, size, axis=0) * ir_spectrum, size, axis=0)
        end = min(out.shape[0], start + size)
        out[start:end] += wet[: end - start]
    return out[:n]


def reverb(x, rng, length=3.2, decay_s=2.8):
    """The room at half the sample rate (its sound is dark anyway): pairs of samples averaged in,
    convolved, and joined by straight lines on the way out."""
    half = 0.5 * (x[0:-1:2] + x[1::2])
    wet = convolve(half, reverb_response(rng, length, decay_s, RATE // 2))
    out = np.zeros_like(x)
    out[0:2 * wet.shape[0]:2] = wet
    out[1:2 * wet.shape[0] - 1:2] = 0.5 * (wet[:-1] + wet[1:])
    return out


def sidechain(n, starts, depth, release):
    """A gain curve that dips by depth at every start and recovers over release seconds."""
    curve = 1.0 - depth * decay(int(release * 4 * RATE), release, attack=0.004)
    gain = np.ones(n)
    for start in starts:
        end = min(n, start + curve.shape[0])
        if start < n:
            gain[start:end] = np.minimum(gain[start:end], curve[: end - start])
    return gain


def limit(x, ceiling, window=256, release=0.08):
    """Peak limiter without overshoot, in place: each window of samples gets the gain its peak
    needs, lowered to its neighbours' needs, and the gains are joined by straight lines between
    window centres. Returns that gain curve."""
    n = x.shape[0]
    whole = n // window
    peaks = np.abs(x[:whole * window]).reshape(whole, -1).max(axis=1)
    if whole * window < n:
        peaks = np.append(peaks, np.abs(x[whole * window:]).max())
    need = np.minimum(1.0, ceiling / np.maximum(peaks, 1e-12))
    # Each window also takes the need of its neighbours so the interpolated gain is never too high.
    need = np.minimum(need, np.minimum(np.roll(need, 1), np.roll(need, -1)))
    # Recover slowly: a first-order smoothing of the gain upwards, window by window.
    recover = np.exp(-window / (release * RATE))
    smooth = need.tolist()
    for i in range(1, len(smooth)):
        smooth[i] = min(smooth[i], 1.0 - (1.0 - smooth[i - 1]) * recover)
    centres = np.arange(len(smooth)) * window + window / 2
    # Between two centres the gain is a blend of two values that both meet this window's need.
    gain = np.interp(np.arange(n), centres, smooth).astype(x.dtype)
    x *= gain[:, None]
    return gain
