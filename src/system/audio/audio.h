#pragma once

#include <cstdint>
#include <optional>

#include "system/audio/output.h"

// The audio library the music clock plays and decodes through. Calls, flags, states and error codes
// keep the meanings the engine relies on: handles are 32-bit, positions and lengths count bytes of a
// stream's 16-bit output (also when samples are read as floats), a failed call leaves its code for
// ErrorGetCode. Streams decode MP3 or Ogg Vorbis from memory the caller keeps alive.
namespace audio {

using HSTREAM = uint32_t;
using QWORD = uint64_t;

// Version 2.4 in the high 16 bits.
constexpr uint32_t kVersion = 0x02040000;

// Stream flags.
constexpr uint32_t kSample8Bits = 0x1;
constexpr uint32_t kStreamPrescan = 0x20000;
constexpr uint32_t kStreamDecode = 0x200000;
constexpr uint32_t kAsyncFile = 0x40000000;

// Position mode: bytes of 16-bit output.
constexpr uint32_t kPosByte = 0;

// ChannelGetData length flags.
constexpr uint32_t kDataFloat = 0x40000000;
constexpr uint32_t kDataFFT2048 = 0x80000003;  // 1024 magnitudes of a 2048-sample transform

// Attributes.
constexpr uint32_t kAttribVol = 2;

// ChannelIsActive states.
constexpr uint32_t kActiveStopped = 0;
constexpr uint32_t kActivePlaying = 1;  // streams from memory never stall
constexpr uint32_t kActivePaused = 3;

// Error codes.
constexpr int kErrorOk = 0;
constexpr int kErrorDriver = 3;
constexpr int kErrorHandle = 5;
constexpr int kErrorPosition = 7;
constexpr int kErrorInit = 8;
constexpr int kErrorAlready = 14;
constexpr int kErrorIllParam = 20;
constexpr int kErrorDevice = 23;
constexpr int kErrorNotAvail = 37;
constexpr int kErrorDecode = 38;
constexpr int kErrorFileForm = 41;
constexpr int kErrorEnded = 45;
constexpr int kErrorUnknown = -1;

// Returned by calls whose result is a count or position when they fail.
constexpr QWORD kQwordError = ~QWORD{0};
constexpr uint32_t kDwordError = ~uint32_t{0};

struct ChannelInfo {
    uint32_t freq = 0;     // sample rate
    uint32_t chans = 0;    // channel count
    uint32_t flags = 0;    // stream flags; kSample8Bits for 8-bit output
};

uint32_t GetVersion();
// Opens the default output (device -1) at the given rate; falls back to silent real-time output
// when no sound device opens.
bool Init(int device, uint32_t freq, uint32_t flags);
// After an Init that fell back to silent output because the driver the user named could not open:
// that driver and SDL's reason.
std::optional<DriverRefusal> GetDriverRefusal();
bool Free();
// Error code of the calling thread's last call.
int ErrorGetCode();

// A stream over length bytes of an MP3 or Ogg Vorbis file in memory; 0 on failure.
HSTREAM StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, uint32_t flags);
bool StreamFree(HSTREAM handle);

QWORD ChannelGetLength(HSTREAM handle, uint32_t mode);
// Whether the stream's file holds damaged stretches that decoding steps over, or ends before what
// its own header states (found when it was created, or by the reads so far); the length and the
// reads cover the audio there is.
bool ChannelIsDamaged(HSTREAM handle);
bool ChannelGetInfo(HSTREAM handle, ChannelInfo* info);
// Refuses a position beyond the end (kErrorPosition) and keeps the old one.
bool ChannelSetPosition(HSTREAM handle, QWORD pos, uint32_t mode);
QWORD ChannelGetPosition(HSTREAM handle, uint32_t mode);
double ChannelBytes2Seconds(HSTREAM handle, QWORD pos);
QWORD ChannelSeconds2Bytes(HSTREAM handle, double pos);

// Decoding streams only: reads length bytes of 16-bit samples, or of floats with kDataFloat, or
// kDataFFT2048. Returns the bytes delivered (for the transform: the bytes consumed), kDwordError
// with kErrorEnded once the stream is at its end.
uint32_t ChannelGetData(HSTREAM handle, void* buffer, uint32_t length);

bool ChannelPlay(HSTREAM handle, bool restart);
bool ChannelPause(HSTREAM handle);
uint32_t ChannelIsActive(HSTREAM handle);
bool ChannelSetAttribute(HSTREAM handle, uint32_t attrib, float value);

}  // namespace audio
