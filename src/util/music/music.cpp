/*
 * Plays the run's music and reports its time as seconds, beats and rows. Without a music path a
 * silent clock runs from the tick counter. Otherwise an audio library plays the file from memory
 * through one stream, while a decode-only stream over the same bytes fills a float copy of the
 * song. That fill runs in the background, or at once together with a PCM copy for a video dump.
 * AwaitSong must consume the fill before the float copy or the decode stream is used, and
 * CloseAudio waits for it before freeing the streams.
 */
#include "util/music/music.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "quellsystem/quellsystem.h"
#include "system/os_linux/clock.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/log/printable_text.h"

namespace {

constexpr uint32_t kOutputRate = 44100;
// Largest single read: stays below the length field of a data request.
constexpr uint64_t kMaxReadBytes = uint64_t{1} << 28;

using Loader = void (Music::*)(const std::string&);

// Pairs an extension with the member function that loads files of that format.
struct MusicFormat {
    const char* extension;
    Loader load;
};

// Music file formats by extension (case-sensitive, dot included), each with its loader.
constexpr MusicFormat kFormats[] = {
    {".mp3", &Music::LoadStream},
    {".ogg", &Music::LoadStream},
    {".xml", &Music::LoadXml},
};

// Keeps the low 32 bits of the tick count; the clock uses only differences of it, which unsigned
// arithmetic keeps right across a wrap.
uint32_t GetTickCount() { return static_cast<uint32_t>(os::GetTickCount64()); }

// seconds x 1000 truncated toward zero; values an int32 cannot hold are clamped, NaN gives 0.
int32_t SecondsToMs(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double ms = std::trunc(seconds * 1000.0);
    return static_cast<int32_t>(std::clamp(ms, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

Music::Music() {
    const RunSettings& settings = GetRunSettings();
    _bpm = settings.bpm;
    _beat_offset = settings.beat_offset;
    _avi_dump = settings.avi_dump;

    try {
        if (settings.music_path.empty()) {
            LogVerbose("=== Music in dummy mode ===");
        } else {
            LogVerbose("=== Loading music ===");
            _dummy = false;
            // For 'song.MP3' the extension is '.MP3', which matches no entry and ends the run.
            const std::string extension = std::filesystem::path(settings.music_path).extension().string();
            const auto format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                             [&extension](const MusicFormat& f) { return extension == f.extension; });
            if (format == std::end(kFormats)) {
                ExitMsgFmt(__FILE__, __LINE__, "Music format {} not supported", extension);
            }
            (this->*format->load)(settings.music_path);
        }

        _rows_per_beat = kRowsPerBeat;
        _sync_client = settings.sync_client;
        CreateSyncDevice(settings.sync_host);
    } catch (...) {
        // No destructor runs for a half-built object: the library and streams the load opened end here.
        CloseAudio();
        throw;
    }
    // At 120 bpm a 180 s song is 180 / 60 × 120 = 360 beats; the row count is that times the rows
    // per beat, truncated.
    const double length_beats = GetLengthSeconds() * (1.0 / 60.0) * _bpm;
    LogVerbose("  Music has {} total rows ({} beats).", static_cast<int64_t>(length_beats * _rows_per_beat),
               length_beats);
}

// Ends the sync device first, then the streams and the library.
Music::~Music() {
    LogVerbose("=== Music exiting cleanly ===");
    DestroySyncDevice();
    CloseAudio();
}

void Music::CloseAudio() {
    // The decoding thread uses the decode stream until it ends; what it found no longer matters.
    if (_song_decoding.valid()) _song_decoding.wait();
    // Reached from the constructor's catch or from the destructor; _audio_open is set only once
    // the library has started, so a load that fails before that frees nothing.
    if (!_audio_open) return;
    audio::StreamFree(_stream);
    audio::StreamFree(_decode_stream);
    audio::Free();
    _audio_open = false;
}

void Music::LoadStream(const std::string& path) {
    Assert(__FILE__, __LINE__, !_dummy);
    LogVerbose("=== LOADING STREAM ===");
    // Only the upper 16 bits of the reported version are compared with the expected value.
    if ((audio::GetVersion() >> 16) != 0x0204) ExitMsg(__FILE__, __LINE__, "An incorrect version of BASS was loaded");
    if (!audio::Init(-1, kOutputRate, 0)) ExitMsg(__FILE__, __LINE__, "Can't initialize device");
    // A refused driver is only logged; loading goes on and the music plays without sound.
    if (const auto refusal = audio::GetDriverRefusal()) {
        // Both may hold the user's own setting, which can hold anything.
        LogMsg("Audio driver '{}' cannot be opened: {}; the music plays silently", PrintableText(refusal->driver),
               PrintableText(refusal->reason));
    }
    // Marked open right after the start, so any later failure in this load still frees the library
    // in CloseAudio.
    _audio_open = true;
    // Both streams are created over this buffer, so it must live until CloseAudio frees them.
    _file_bytes = DataFile::GetFile(path, "rb", false);
    _stream = audio::StreamCreateFile(true, _file_bytes.data(), 0, _file_bytes.size(), audio::kStreamPrescan);
    if (_stream == 0) {
        // An empty file is refused before any decoder looks at it, but it holds no audio either.
        if (_file_bytes.empty() || audio::ErrorGetCode() == audio::kErrorFileForm) {
            LogMsg("Music file '{}' holds no audio that can be decoded", path);
        }
        ExitMsg(__FILE__, __LINE__, "Failed to create stream chan!");
    }
    // A second, decode-only stream serves the song and FFT reads, so seeking it never moves
    // playback.
    _decode_stream = audio::StreamCreateFile(true, _file_bytes.data(), 0, _file_bytes.size(),
                                             audio::kStreamDecode | audio::kStreamPrescan | audio::kAsyncFile);
    if (_decode_stream == 0) ExitMsg(__FILE__, __LINE__, "Failed to create stream chan_decode!");

    const audio::QWORD length = audio::ChannelGetLength(_decode_stream, audio::kPosByte);
    audio::ChannelInfo info;
    audio::ChannelGetInfo(_decode_stream, &info);
    const bool eight_bit = (info.flags & audio::kSample8Bits) != 0;
    _wave_format.wFormatTag = avifile::WAVE_FORMAT_PCM;
    _wave_format.nChannels = static_cast<uint16_t>(info.chans);
    _wave_format.nSamplesPerSec = info.freq;
    _wave_format.wBitsPerSample = eight_bit ? 8 : 16;
    // Stereo 16-bit at 44100 Hz gives a block align of 16 × 2 / 8 = 4 bytes and 176400 bytes per
    // second.
    _wave_format.nBlockAlign = static_cast<uint16_t>(_wave_format.wBitsPerSample * _wave_format.nChannels / 8);
    _wave_format.nAvgBytesPerSec = _wave_format.nSamplesPerSec * _wave_format.nBlockAlign;
    _wave_format.cbSize = 0;

    const auto seconds = static_cast<int64_t>(audio::ChannelBytes2Seconds(_decode_stream, length));
    LogVerbose("  Bass streaming '{}' ({:02}:{:02}), {}kb, {}ch, {}bits, {}hz", path.substr(path.find_last_of('/') + 1),
               seconds / 60, seconds % 60, _file_bytes.size() / 1024, info.chans, _wave_format.wBitsPerSample,
               info.freq);
    Assert(__FILE__, __LINE__, info.chans == 2);
    Assert(__FILE__, __LINE__, !eight_bit);

    // The number of 16-bit values over both channels: one second of stereo at 44100 Hz is 176400
    // bytes, giving 88200.
    _sample_count = static_cast<uint32_t>(length) / 2;
    _song_path = path;
    if (_avi_dump) {
        // A video dump is made frame by frame, not against the clock: it needs both lists at once.
        CheckSong(FillSong(_song_float, audio::kDataFloat));
        // A short PCM fill passes; only a failure message ends the run.
        const SongFill pcm = FillSong(_song_pcm, 0);
        if (!pcm.failure.empty()) ExitMsg(__FILE__, __LINE__, pcm.failure);
        return;
    }
    // Decodes in the background so loading returns at once; the lambda uses this, so AwaitSong or
    // CloseAudio must end the task before the object goes.
    _song_decoding = std::async(std::launch::async, [this] { return FillSong(_song_float, audio::kDataFloat); });
}

void Music::AwaitSong() {
    if (_song_decoding.valid()) CheckSong(_song_decoding.get());
}

void Music::CheckSong(const SongFill& fill) {
    if (!fill.failure.empty()) ExitMsg(__FILE__, __LINE__, fill.failure);
    // Damage is stepped over as players do; a song cut short by it should not pass unnoticed.
    if (fill.bytes == 0) {
        LogMsg("Music file '{}' holds no audio that can be decoded", _song_path);
        ExitMsg(__FILE__, __LINE__, "Failed to create stream chan_decode!");
    }
    // A float copy needs 4 bytes per sample, so anything under 4 × _sample_count is short; the
    // float bytes are halved to the stream's 16-bit bytes for the seconds logged.
    if (audio::ChannelIsDamaged(_decode_stream) || fill.bytes < uint64_t{sizeof(float)} * _sample_count) {
        LogMsg("Music file '{}' is damaged: what is no audio is skipped, {:.2f} s of it play", _song_path,
               audio::ChannelBytes2Seconds(_decode_stream, fill.bytes / 2));
    }
}

template <typename Sample>
Music::SongFill Music::FillSong(std::vector<Sample>& song, uint32_t data_flags) {
    // Zeroed first so whatever is never read stays silent.
    song.assign(_sample_count, Sample{0});
    const uint64_t total = uint64_t{sizeof(Sample)} * _sample_count;
    SongFill fill;
    while (fill.bytes < total) {
        // The stream counts 16-bit output: a float list's bytes stand for half as many.
        const uint64_t position = fill.bytes * sizeof(int16_t) / sizeof(Sample);
        if (!audio::ChannelSetPosition(_decode_stream, position, audio::kPosByte)) {
            fill.failure = fmt::format("Failed to set BASS position to {} for buffer: {}", fill.bytes,
                                       audio::ErrorGetCode());
            break;
        }
        // data_flags are OR'ed into the length word; a fill over kMaxReadBytes takes several
        // reads, each re-seeking the stream first.
        const auto wanted = static_cast<uint32_t>(std::min(total - fill.bytes, kMaxReadBytes));
        const uint32_t got = audio::ChannelGetData(
            _decode_stream, reinterpret_cast<char*>(song.data()) + fill.bytes, wanted | data_flags);
        // A decoder that ends early or fails leaves the rest silent instead of asking forever.
        if (got == audio::kDwordError || got == 0) break;
        fill.bytes += got;
        LogVerbose("    read music buffer bytes {}/{}", fill.bytes, total);
    }
    return fill;
}

void Music::Start() {
    // Any decode failure ends the run here, before playback starts.
    AwaitSong();
    LogVerbose("  Starting music....");
    bool started = false;
    if (_dummy) {
        _dummy_ms = 0;
        _last_ms = GetTickCount();
        // A paused dummy clock counts as not started and ends the run.
        started = !_paused;
    } else {
        audio::ChannelPlay(_stream, false);
        started = audio::ChannelIsActive(_stream) == audio::kActivePlaying;
    }
    if (!started) ExitMsg(__FILE__, __LINE__, "Failed to start the music!");
    LogVerbose("  Music started...");
    _paused = false;
}

bool Music::IsRunning() {
    if (_dummy || _paused) return true;
    return audio::ChannelIsActive(_stream) == audio::kActivePlaying;
}

void Music::Update() {
    if (_dummy && !_paused) {
        const uint32_t now = GetTickCount();
        // Modulo 2^32 like the counter itself.
        _dummy_ms = static_cast<int32_t>(static_cast<uint32_t>(_dummy_ms) + (now - _last_ms));
        _last_ms = now;
    }
    UpdateSyncDevice();
}

void Music::TogglePause() {
    // Pausing folds the time since the last update into the clock; resuming only resets _last_ms,
    // so the paused span never counts.
    if (_dummy) {
        const uint32_t now = GetTickCount();
        if (!_paused) _dummy_ms = static_cast<int32_t>(static_cast<uint32_t>(_dummy_ms) + (now - _last_ms));
        _last_ms = now;
    } else if (_paused) {
        audio::ChannelPlay(_stream, false);
    } else {
        audio::ChannelPause(_stream);
    }
    _paused = !_paused;
}

void Music::SetVolume(float volume) {
    if (!_dummy) audio::ChannelSetAttribute(_stream, audio::kAttribVol, volume);
}

double Music::GetSeconds() {
    if (_dummy) return _dummy_ms * 0.001;
    return audio::ChannelBytes2Seconds(_stream, audio::ChannelGetPosition(_stream, audio::kPosByte));
}

// Seconds / 60 × bpm + offset: 30 s at 120 bpm with offset 0 is beat 60, rounded to float.
float Music::GetBeat() { return static_cast<float>(GetSeconds() * (1.0 / 60.0) * _bpm + _beat_offset); }

double Music::GetRow() {
    return _rows_per_beat * _bpm * (GetSeconds() * (1.0 / 60.0)) + _rows_per_beat * _beat_offset;
}

int32_t Music::GetRawPosition() {
    // Milliseconds in dummy mode but a byte position otherwise, truncated to 32 bits.
    if (_dummy) return _dummy_ms;
    return static_cast<int32_t>(audio::ChannelGetPosition(_stream, audio::kPosByte));
}

void Music::SetPositionSeconds(double seconds) {
    if (_dummy) {
        _dummy_ms = SecondsToMs(seconds);
    } else {
        audio::ChannelSetPosition(_stream, audio::ChannelSeconds2Bytes(_stream, seconds), audio::kPosByte);
    }
}

double Music::GetLengthSeconds() {
    if (_dummy) return kSilentLengthSeconds;
    return audio::ChannelBytes2Seconds(_stream, audio::ChannelGetLength(_stream, audio::kPosByte));
}

void Music::GetCurrentSamples(float* buffer, size_t count) {
    if (buffer == nullptr) ExitMsg(__FILE__, __LINE__, "Invalid buffer");
    if (_dummy) return;
    AwaitSong();
    // Halving the 16-bit byte position gives the index into the float copy, one float per 16-bit
    // value: byte 8000 is index 4000.
    const uint64_t start = audio::ChannelGetPosition(_stream, audio::kPosByte) / 2;
    // The oscilloscope and the video dump read windows that reach past the song's end: silence there.
    const size_t first = static_cast<size_t>(std::min<uint64_t>(start, _song_float.size()));
    // With 100 floats, a start of 98 and a count of 5, two values are copied and three zeroed.
    const size_t copied = std::min(count, _song_float.size() - first);
    std::copy_n(_song_float.data() + first, copied, buffer);
    std::fill(buffer + copied, buffer + count, 0.0f);
}

void Music::GetFFT(float* buffer, double beat) {
    if (buffer == nullptr) ExitMsg(__FILE__, __LINE__, "Invalid buffer");
    if (_dummy) return;
    AwaitSong();
    audio::QWORD position = 0;
    // A beat maps to (beat - offset) / bpm × 60 seconds, clamped at 0: beat 10, offset 2 and 120
    // bpm give 4 s. A negative beat takes the playing position instead.
    if (beat >= 0.0) {
        position = audio::ChannelSeconds2Bytes(_stream, std::max((beat - _beat_offset) / _bpm, 0.0) * 60.0);
    } else {
        position = audio::ChannelGetPosition(_stream, audio::kPosByte);
    }
    // The decode stream can seek here because AwaitSong has already ended the background fill.
    audio::ChannelSetPosition(_decode_stream, position, audio::kPosByte);
    audio::ChannelGetData(_decode_stream, buffer, audio::kDataFFT2048);
}
