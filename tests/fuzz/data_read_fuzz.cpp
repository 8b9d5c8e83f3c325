// libFuzzer target: DataFile::Read on arbitrary file contents. Every fatal exit of the reader is a
// refusal, not a finding: here it throws instead of ending the process, so the fuzzer goes on.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"

namespace {

struct FatalExit {};

// The reader opens a file by name: the input goes into an in-memory file that has one.
const std::string& InputFileName(int* fd) {
    static int memory_fd = memfd_create("data.qmk", MFD_CLOEXEC);
    static const std::string name = "/proc/self/fd/" + std::to_string(memory_fd);
    *fd = memory_fd;
    return name;
}

}  // namespace

void ExitMsg(const std::string& /*file*/, int /*line*/, const std::string& /*message*/) { throw FatalExit{}; }

// There is no window to show a loading screen in.
void UpdateLoadingScreen(float /*value*/, bool /*force*/) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = -1;
    const std::string& name = InputFileName(&fd);
    if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

    datafile_entries.clear();
    datafile_mode = 1;
    datafile_read_done = false;
    try {
        DataFile::Read(name);
    } catch (const FatalExit&) {
        return 0;
    }
    // A file that is accepted holds exactly the chunks of the size its header states.
    uint64_t chunk_bytes = 0;
    for (const DataFileEntry& entry : datafile_entries) chunk_bytes += 14 + entry.name.size() + entry.data.size();
    const uint32_t stated = static_cast<uint32_t>(data[20]) | static_cast<uint32_t>(data[21]) << 8 |
                            static_cast<uint32_t>(data[22]) << 16 | static_cast<uint32_t>(data[23]) << 24;
    if (!datafile_read_done || chunk_bytes != stated) std::abort();
    return 0;
}
