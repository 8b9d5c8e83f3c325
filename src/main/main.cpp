#include <cstdint>
#include <exception>

#include "quellsystem/quellsystem.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

int main() {
    try {
        const int32_t production = ZORVANE_PRODUCTION;
        const int32_t data_file_mode = ZORVANE_DATA_FILE_MODE;
        CreateRunSettings(production, data_file_mode);
        LogVerbose("[Starting run of {}]", GetRunSettings().title);
        LogVerbose("[Clean exit from {}]", GetRunSettings().title);
    } catch (const std::exception& e) {
        ExitMsgFmt(__FILE__, __LINE__, "Caught Exception in main: {}", e.what());
    }
    return 0;
}
