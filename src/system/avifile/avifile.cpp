/*
 * Implements the AVI-file calls as thin wrappers over one AviRiffWriter per open file. AVIFileOpen
 * makes an AviFile that owns the writer. Each stream made from it holds one reference on that
 * file, while a compressed stream holds a reference on its source stream instead, so releases walk
 * down the chain and the last file reference runs Finish. Calls on any stream go through Storage
 * to the bottom of its chain, whose index selects the writer's stream.
 */
#include "system/avifile/avifile.h"

#include <atomic>
#include <memory>
#include <utility>

#include "system/avifile/avi_riff_writer.h"

namespace avifile {

// references starts at 1 for the handle AVIFileOpen returns; each stream created on the file adds
// one.
struct AviFile {
    std::unique_ptr<AviRiffWriter> writer;
    unsigned references = 1;
};

// A stream of a file, or a compressed stream that passes its frames on to its source stream.
struct AviStream {
    // For a compressed stream, file and index are copies of its source's, so both name the same
    // writer stream.
    AviFile* file = nullptr;
    int index = -1;
    // Non-null only for a compressed stream, which holds a reference on this source rather than on
    // the file.
    AviStream* source = nullptr;
    unsigned references = 1;
};

namespace {

// Count of AVIFileInit calls not yet matched by AVIFileExit; AVIFileOpen refuses to run while it
// is zero.
std::atomic<int> g_library_users{0};
// Read at each AVIFileOpen, so a change affects only files opened afterwards.
std::atomic<std::int64_t> g_max_file_bytes{kMaxFileBytes};
SaveOptionsHandler g_save_options_handler;

// The stream that holds the samples: compressed streams only pass frames through.
AviStream* Storage(AviStream* stream) {
    while (stream->source != nullptr) stream = stream->source;
    return stream;
}

}  // namespace

void AVIFileInit() { ++g_library_users; }

void AVIFileExit() {
    int users = g_library_users.load();
    // Decrements only while the count is positive, so an unmatched AVIFileExit leaves it at 0; a
    // failed exchange reloads users and retries.
    while (users > 0 && !g_library_users.compare_exchange_weak(users, users - 1)) {
    }
}

HRESULT AVIFileOpen(PAVIFILE* file, const std::string& name, unsigned mode) {
    if (file == nullptr) return AVIERR_BADPARAM;
    *file = nullptr;
    if (g_library_users.load() <= 0) return AVIERR_NOTINITIALIZED;
    if (mode != (OF_WRITE | OF_CREATE)) return AVIERR_BADFLAGS;
    HRESULT result = AVIERR_OK;
    // On failure Create returns null and reports its error through result.
    auto writer = AviRiffWriter::Create(name, g_max_file_bytes.load(), &result);
    if (writer == nullptr) return result;
    *file = new AviFile{std::move(writer)};
    return AVIERR_OK;
}

HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO& info) {
    if (stream == nullptr) return AVIERR_BADPARAM;
    *stream = nullptr;
    if (file == nullptr) return AVIERR_BADPARAM;
    int index = -1;
    // A failed AddStream leaves the file's reference count unchanged and *stream null.
    if (const HRESULT result = file->writer->AddStream(info, &index); result != AVIERR_OK) return result;
    ++file->references;
    *stream = new AviStream{file, index};
    return AVIERR_OK;
}

bool AVISaveOptions(os::HWND /*owner*/, unsigned /*flags*/, int stream_count, PAVISTREAM* streams,
                    AVICOMPRESSOPTIONS** options) {
    if (stream_count <= 0 || streams == nullptr || options == nullptr) return false;
    for (int i = 0; i < stream_count; ++i) {
        // options is parallel to streams: options[i] belongs to streams[i].
        if (streams[i] == nullptr || options[i] == nullptr) return false;
        AVICOMPRESSOPTIONS& chosen = *options[i];
        if (chosen.fccType != streamtypeVIDEO) continue;
        if (g_save_options_handler) {
            // A false answer counts as Cancel and stops at once; options of earlier video streams
            // may already have been changed.
            if (!g_save_options_handler(chosen)) return false;
        } else {
            // Uncompressed frames are the one choice this service offers.
            chosen.fccHandler = fccDIB;
        }
    }
    return true;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS& options) {
    if (compressed == nullptr) return AVIERR_BADPARAM;
    *compressed = nullptr;
    if (source == nullptr) return AVIERR_BADPARAM;
    // Only the uncompressed handler is accepted.
    if (options.fccHandler != fccDIB) return AVIERR_NOCOMPRESSOR;
    AviStream* storage = Storage(source);
    storage->file->writer->SetHandler(storage->index, options.fccHandler);
    ++source->references;
    *compressed = new AviStream{source->file, source->index, source};
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, std::int32_t position, const void* format, std::int32_t size) {
    if (stream == nullptr) return AVIERR_BADPARAM;
    AviStream* storage = Storage(stream);
    return storage->file->writer->SetFormat(storage->index, position, format, size);
}

HRESULT AVIStreamWrite(PAVISTREAM stream, std::int32_t start, std::int32_t samples, const void* buffer,
                       std::int64_t bytes, unsigned /*flags*/, std::int32_t* samples_written,
                       std::int64_t* bytes_written) {
    if (samples_written != nullptr) *samples_written = 0;
    if (bytes_written != nullptr) *bytes_written = 0;
    if (stream == nullptr) return AVIERR_BADPARAM;
    AviStream* storage = Storage(stream);
    std::int64_t written = 0;
    const HRESULT result = storage->file->writer->Write(storage->index, start, samples, buffer, bytes, &written);
    if (result == AVIERR_OK) {
        // On success the full requested sample count is reported.
        if (samples_written != nullptr) *samples_written = samples;
        if (bytes_written != nullptr) *bytes_written = written;
    }
    return result;
}

unsigned AVIStreamRelease(PAVISTREAM stream) {
    if (stream == nullptr) return 0;
    // Returns the remaining count while other holders remain.
    if (--stream->references > 0) return stream->references;
    // A compressed stream releases its source, which may in turn release the file.
    if (stream->source != nullptr) {
        AVIStreamRelease(stream->source);
    } else {
        AVIFileRelease(stream->file);
    }
    delete stream;
    return 0;
}

unsigned AVIFileRelease(PAVIFILE file) {
    if (file == nullptr) return 0;
    if (--file->references > 0) return file->references;
    std::unique_ptr<AviFile> owned(file);
    // The AviFile and its writer are deleted when owned leaves scope; Finish's result is not
    // reported to the caller.
    owned->writer->Finish();
    return 0;
}

void SetSaveOptionsHandler(SaveOptionsHandler handler) { g_save_options_handler = std::move(handler); }

// Zero or negative restores the default.
void SetMaxFileBytes(std::int64_t bytes) { g_max_file_bytes = bytes > 0 ? bytes : kMaxFileBytes; }

}  // namespace avifile
