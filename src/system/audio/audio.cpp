/*
 * Implements a small handle-based audio API over one process-wide Library. Init opens an output,
 * manual or SDL, whose mix callback combines every non-decode stream. StreamCreateFile decodes a
 * file held in memory into a shared Stream kept under a new handle, and each Channel call looks
 * its handle up and forwards to that stream. Every call leaves its outcome in a per-thread error
 * code that ErrorGetCode returns. One mutex guards the stream table, which the output's mixing
 * thread also walks. Lookups hand back shared pointers, so a stream stays alive through a call
 * even if StreamFree removes it meanwhile.
 */
#include "system/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "system/audio/decoder.h"
#include "system/audio/manual_output.h"
#include "system/audio/output.h"
#include "system/audio/stream.h"

namespace audio {

namespace {

// Any other bit in a create call's flags is refused with kErrorIllParam.
constexpr uint32_t kKnownStreamFlags = kStreamPrescan | kStreamDecode | kAsyncFile;
// The low 30 bits of a ChannelGetData length are the byte count. Above them, only kDataFloat may
// be set.
constexpr uint32_t kDataLengthMask = 0x3FFFFFFF;
// Init refuses rates above this, and a rate of zero.
constexpr uint32_t kMaxRate = 384000;

// The code is kept per thread, so the mixing thread or another caller cannot overwrite the code
// this thread is about to read.
thread_local int t_error = kErrorOk;
// The SDL output fills this when it refuses. Each Init clears it, so an earlier refusal is not
// reported again.
std::optional<DriverRefusal> g_driver_refusal;

// Everything between Init and Free. The mixer walks the stream table on the output's thread.
struct Library {
    uint32_t rate = 0;
    std::mutex mutex;
    // The map is ordered by handle, so Mix visits streams in creation order.
    std::map<HSTREAM, std::shared_ptr<Stream>> streams;
    // Handles start at 1, which leaves 0 as StreamCreateFile's failure return.
    HSTREAM next_handle = 1;
    std::unique_ptr<Output> output;

    // Runs on the output's thread over frames interleaved stereo samples. Each non-decode stream
    // mixes in under the lock, then every sample is clamped, so 1.6 becomes 1.0. Decode streams
    // are only read through ChannelGetData.
    void Mix(float* stereo, size_t frames) {
        std::lock_guard lock(mutex);
        for (auto& [handle, stream] : streams) {
            if (!stream->IsDecode()) stream->MixInto(stereo, frames, rate);
        }
        for (size_t i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
    }
};

// Released by Free only, never by the exit handlers: a fatal exit ends the process while the
// output's thread may still mix and a decoding thread may still read a stream.
Library* g_library = nullptr;

// Records the code for the calling thread and returns result, so a failing call is a single return
// statement.
template <typename T>
T Fail(int code, T result) {
    t_error = code;
    return result;
}

// Sets kErrorOk on a hit. It sets kErrorHandle when the handle is unknown or Init has not run, so
// callers only add errors of their own after it.
std::shared_ptr<Stream> Find(HSTREAM handle) {
    if (g_library) {
        std::lock_guard lock(g_library->mutex);
        const auto found = g_library->streams.find(handle);
        if (found != g_library->streams.end()) {
            t_error = kErrorOk;
            return found->second;
        }
    }
    t_error = kErrorHandle;
    return nullptr;
}

// Turns a stream read's result into the call's: bytes, or the error word.
uint32_t DataResult(int64_t result, const Stream& stream) {
    // A negative read is an unknown error, and zero bytes from a stopped stream means the end was
    // reached. Anything else, including zero while the stream is still active, is the byte count.
    if (result < 0) return Fail(kErrorUnknown, kDwordError);
    if (result == 0 && stream.Activity() == kActiveStopped) return Fail(kErrorEnded, kDwordError);
    return static_cast<uint32_t>(result);
}

}  // namespace

uint32_t GetVersion() { return kVersion; }

bool Init(int device, uint32_t freq, uint32_t /*flags*/) {
    if (g_library) return Fail(kErrorAlready, false);
    // Only device -1 or 1 is accepted. The flags are ignored.
    if (device != -1 && device != 1) return Fail(kErrorDevice, false);
    if (freq == 0 || freq > kMaxRate) return Fail(kErrorIllParam, false);
    auto library = std::make_unique<Library>();
    library->rate = freq;
    Library* mixer = library.get();
    // The callback captures the raw Library pointer. That pointer stays valid because Free resets
    // the output before deleting the Library.
    MixCallback mix = [mixer](float* stereo, size_t frames) { mixer->Mix(stereo, frames); };
    g_driver_refusal.reset();
    library->output = ManualOutputInUse() ? OpenManualOutput(std::move(mix))
                                          : OpenSdlOutput(freq, std::move(mix), &g_driver_refusal);
    if (!library->output) return Fail(kErrorDriver, false);
    // The library is published only once the output has opened. On failure, the unique_ptr frees
    // the half-built library.
    g_library = library.release();
    t_error = kErrorOk;
    return true;
}

bool Free() {
    if (!g_library) return Fail(kErrorInit, false);
    // The output goes first so that no mix runs over streams being released.
    g_library->output.reset();
    // Deleting the Library releases the remaining streams, and their handles become unknown.
    delete g_library;
    g_library = nullptr;
    t_error = kErrorOk;
    return true;
}

int ErrorGetCode() { return t_error; }

std::optional<DriverRefusal> GetDriverRefusal() { return g_driver_refusal; }

HSTREAM StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, uint32_t flags) {
    if (!g_library) return Fail(kErrorInit, HSTREAM{0});
    // Only memory streams are needed: the engine reads every file through its own asset access.
    if (!mem || file == nullptr || length == 0 || offset >= length) return Fail(kErrorIllParam, HSTREAM{0});
    if ((flags & ~kKnownStreamFlags) != 0) return Fail(kErrorIllParam, HSTREAM{0});
    const auto* bytes = static_cast<const uint8_t*>(file) + offset;
    std::unique_ptr<Decoder> decoder = OpenDecoder(bytes, static_cast<size_t>(length - offset));
    if (!decoder) return Fail(kErrorFileForm, HSTREAM{0});
    // Decoding runs outside the lock. Only the handle assignment and the insert hold it, against
    // the mixer.
    auto stream = std::make_shared<Stream>(std::move(decoder), flags);
    std::lock_guard lock(g_library->mutex);
    const HSTREAM handle = g_library->next_handle++;
    g_library->streams.emplace(handle, std::move(stream));
    t_error = kErrorOk;
    return handle;
}

bool StreamFree(HSTREAM handle) {
    // Before Init, this reports kErrorHandle.
    if (!g_library) return Fail(kErrorHandle, false);
    std::lock_guard lock(g_library->mutex);
    if (g_library->streams.erase(handle) == 0) return Fail(kErrorHandle, false);
    t_error = kErrorOk;
    return true;
}

QWORD ChannelGetLength(HSTREAM handle, uint32_t mode) {
    const auto stream = Find(handle);
    // Find has already set kErrorHandle.
    if (!stream) return kQwordError;
    if (mode != kPosByte) return Fail(kErrorNotAvail, kQwordError);
    return stream->LengthBytes();
}

bool ChannelIsDamaged(HSTREAM handle) {
    const auto stream = Find(handle);
    // Returns false both for an unknown handle and for an undamaged stream; ErrorGetCode tells the
    // two apart.
    return stream && stream->Damaged();
}

bool ChannelGetInfo(HSTREAM handle, ChannelInfo* info) {
    const auto stream = Find(handle);
    if (!stream) return false;
    if (info == nullptr) return Fail(kErrorIllParam, false);
    *info = stream->Info();
    return true;
}

bool ChannelSetPosition(HSTREAM handle, QWORD pos, uint32_t mode) {
    const auto stream = Find(handle);
    if (!stream) return false;
    if (mode != kPosByte) return Fail(kErrorNotAvail, false);
    if (!stream->SetPositionBytes(pos)) return Fail(kErrorPosition, false);
    return true;
}

QWORD ChannelGetPosition(HSTREAM handle, uint32_t mode) {
    const auto stream = Find(handle);
    if (!stream) return kQwordError;
    if (mode != kPosByte) return Fail(kErrorNotAvail, kQwordError);
    return stream->PositionBytes();
}

// -1.0 marks an unknown handle.
double ChannelBytes2Seconds(HSTREAM handle, QWORD pos) {
    const auto stream = Find(handle);
    if (!stream) return -1.0;
    return stream->BytesToSeconds(pos);
}

QWORD ChannelSeconds2Bytes(HSTREAM handle, double pos) {
    const auto stream = Find(handle);
    if (!stream) return kQwordError;
    return stream->SecondsToBytes(pos);
}

uint32_t ChannelGetData(HSTREAM handle, void* buffer, uint32_t length) {
    const auto stream = Find(handle);
    if (!stream) return kDwordError;
    // Only decode streams can be read; the mixer pulls playing streams itself.
    if (!stream->IsDecode()) return Fail(kErrorNotAvail, kDwordError);
    if (buffer == nullptr) return Fail(kErrorIllParam, kDwordError);
    // The FFT request is matched as a whole value before the length bits are parsed.
    if (length == kDataFFT2048) return DataResult(stream->ReadFft(static_cast<float*>(buffer)), *stream);
    if ((length & ~(kDataFloat | kDataLengthMask)) != 0) return Fail(kErrorIllParam, kDwordError);
    // For example, kDataFloat | 4096 asks ReadFloat for 4096 bytes.
    const size_t bytes = length & kDataLengthMask;
    if ((length & kDataFloat) != 0) return DataResult(stream->ReadFloat(static_cast<float*>(buffer), bytes), *stream);
    return DataResult(stream->ReadPcm16(static_cast<int16_t*>(buffer), bytes), *stream);
}

bool ChannelPlay(HSTREAM handle, bool restart) {
    const auto stream = Find(handle);
    if (!stream) return false;
    // Decode streams never play; they are only read.
    if (stream->IsDecode()) return Fail(kErrorDecode, false);
    stream->Play(restart);
    return true;
}

bool ChannelPause(HSTREAM handle) {
    const auto stream = Find(handle);
    if (!stream) return false;
    if (stream->IsDecode()) return Fail(kErrorDecode, false);
    stream->Pause();
    return true;
}

uint32_t ChannelIsActive(HSTREAM handle) {
    const auto stream = Find(handle);
    // An unknown handle reads as stopped, with kErrorHandle set.
    if (!stream) return kActiveStopped;
    return stream->Activity();
}

bool ChannelSetAttribute(HSTREAM handle, uint32_t attrib, float value) {
    const auto stream = Find(handle);
    if (!stream) return false;
    if (attrib != kAttribVol) return Fail(kErrorIllParam, false);
    // Negative, NaN and infinite volumes are refused. The test is written with !, so NaN, which
    // fails every comparison, is refused too. Zero is allowed.
    if (!(value >= 0.0f) || !std::isfinite(value)) return Fail(kErrorIllParam, false);
    stream->SetVolume(value);
    return true;
}

}  // namespace audio
