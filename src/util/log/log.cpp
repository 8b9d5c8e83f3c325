#include "util/log/log.h"

#include "system/os_linux/clock.h"

std::string GetLogTimestamp() {
    const os::SYSTEMTIME now = os::GetLocalTime();
    return fmt::format("[{:02}:{:02}:{:02}:{:03}] ", unsigned{now.wHour}, unsigned{now.wMinute},
                       unsigned{now.wSecond}, unsigned{now.wMilliseconds});
}
