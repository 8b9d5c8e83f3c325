#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "system/audio/audio.h"
#include "system/avifile/avifile.h"
#include "util/music/note_data.h"
#include "util/music/sync/sync_device.h"
#include "util/music/sync/sync_value.h"

// The clock of the show: the music stream (or, without a music file, a silent clock on the
// millisecond counter), turned into seconds, beats and rows, with the whole song decoded in memory.
class Music {
public:
    static constexpr int32_t kRowsPerBeat = 8;
    // What the silent clock reports as its length.
    static constexpr double kSilentLengthSeconds = 99999999 * 0.001;

    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the stream and starts decoding the whole song on a worker thread (at once, for a video
    // dump): loading goes on meanwhile.
    void LoadStream(const std::string& path);
    // Waits for the song's decoding and reports a song that holds no audio (the run ends) or is
    // damaged. Everything that reads the decoded song calls it first; so does Start.
    void AwaitSong();
    // A production description: stream, note data, tempo multiplier and modulators
    // (production_description.cpp).
    void LoadXml(const std::string& path);
    void Start();
    bool IsRunning();
    void Update();
    void TogglePause();
    void SetVolume(float volume);

    double GetSeconds();
    float GetBeat();
    // 8 rows per beat, the beat offset included; fractional.
    double GetRow();
    // Silent clock: its milliseconds; stream: the play position in bytes.
    int32_t GetRawPosition();
    // A position beyond the end of the stream is refused and the position stays.
    void SetPositionSeconds(double seconds);
    double GetLengthSeconds();
    bool IsSilentClock() const { return _dummy; }
    // Copies count floats of the decoded song from the play position on; zeros past its end.
    void GetCurrentSamples(float* buffer, size_t count);
    // 1024 magnitudes of the song at the beat (at the play position for a negative beat).
    void GetFFT(float* buffer, double beat);

    // Named sync values (music_sync.cpp). A name registers once: later registrations change
    // nothing. Reading an unregistered name throws std::runtime_error.
    void AddSyncTrack(const std::string& name, float default_value, bool use_tracker);
    float GetSyncValue(const std::string& name);
    int32_t GetSyncInt(const std::string& name);
    bool GetSyncBool(const std::string& name);
    glm::vec3 GetSyncVec3(const std::string& prefix, const std::string& a, const std::string& b,
                          const std::string& c);

    // Note data and its queries (music_notes.cpp). A load replaces the note data and its tempo
    // becomes the music's.
    void LoadMidi(const std::string& path);
    void LoadAls(const std::string& path);
    size_t GetNumTracks();
    // The number of distinct keys of the track, not of notes.
    size_t GetNumTrackNotes(uint32_t track);
    std::string GetTrackName(uint32_t track);
    // One value per key record of the track: the product of the track's modulators, or whether
    // the key is held when it has none. Empty without note data.
    std::vector<float> GetNoteValues(uint32_t track, double beat);
    // The keys of the track's key records, in the order of GetNoteValues. Empty without note data.
    std::vector<uint8_t> GetTrackKeys(uint32_t track);

    // Read directly by the scene manager and the scenes. The song lists are whole only after
    // AwaitSong (or Start); before, the decoding thread is still filling them.
    avifile::WAVEFORMATEX _wave_format{};
    std::vector<float> _song_float;
    std::vector<int16_t> _song_pcm;
    uint32_t _sample_count = 0;
    bool _dummy = true;
    int32_t _dummy_ms = 0;
    uint32_t _last_ms = 0;
    std::unique_ptr<NoteData> _note_data;
    double _bpm = 0.0;
    double _beat_offset = 0.0;
    int32_t _rows_per_beat = kRowsPerBeat;
    audio::HSTREAM _stream = 0;
    audio::HSTREAM _decode_stream = 0;
    bool _paused = false;
    bool _avi_dump = false;
    int32_t _sync_client = 0;
    std::unique_ptr<SyncDevice> _sync_device;
    std::vector<SyncValue> _sync_values;
    std::vector<char> _file_bytes;

private:
    // Frees the streams and the audio library when this music started it.
    void CloseAudio();

    // The sync device's share of construction, Update and destruction (music_sync.cpp).
    void CreateSyncDevice(const std::string& host);
    void UpdateSyncDevice();
    void DestroySyncDevice();

    struct SongFill {
        uint64_t bytes = 0;
        // Empty unless the decoder refused a position; the run ends with it on the main thread.
        std::string failure;
    };
    // Runs on the decoding thread; touches only the decode stream and the song lists.
    template <typename Sample>
    SongFill FillSong(std::vector<Sample>& song, uint32_t data_flags);
    void CheckSong(const SongFill& fill);
    void UseNoteData(std::unique_ptr<NoteData> note_data);
    NoteTrack& TrackOrExit(uint32_t track);

    // Whether the audio library runs on this music's behalf: only then is it freed here.
    bool _audio_open = false;
    std::string _song_path;
    std::future<SongFill> _song_decoding;
};
