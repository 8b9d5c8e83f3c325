#include "main/win_main.h"

#include <exception>
#include <memory>

#include "main/played_production.h"
#include "main/show_loading.h"
#include "main/startup_rules.h"
#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/gl_context.h"
#include "system/os_linux/gl_extension_check.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/setup_dialog.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

// Returns false when the user leaves in the setup dialog.
bool RunSetupDialog(os::HINSTANCE instance) {
    const int result = ShowSetupDialog(instance);
    if (result == kSetupDialogRun || result == kSetupDialogAvi) return true;
    if (result == -1) LogMsg("-1 returned, last error is {}", os::GetLastError());
    LogMsg("Bye!");
    return false;
}

void RunShow(std::unique_ptr<Scenes>& scenes) {
    try {
        RunMainLoop(*scenes);
    } catch (const std::exception& e) {
        LogMsg("Caught exception in message loop: {}", e.what());
        ExitMsgFmt(__FILE__, __LINE__, "Exception: {}", e.what());
    }
}

}  // namespace

int WinMain(os::HINSTANCE instance, os::HINSTANCE /*previous_instance*/, const char* /*command_line*/,
            int /*show_command*/) {
    try {
        const int32_t production = PlayedProduction();
        const int32_t data_file_mode = ZORVANE_DATA_FILE_MODE;
        CreateRunSettings(production, data_file_mode);
        RunSettings& settings = GetRunSettings();
        settings.hinstance = instance;
        LogVerbose("[Starting run of {}]", settings.title);

        if (!RunSetupDialog(instance)) return 0;

        ForceWindowedWhereNeeded(settings);
        CreateAppWindow();
        InitGlew();
        CheckGLExtensions();
        DropSyncClientInWriteMode(settings);

        auto scenes = LoadShow(settings);
        DataFile::Write("data.qmk");
        LogVerbose("Starting scenes");
        scenes->WaitAndStartMusic();

        RunShow(scenes);

        LogVerbose("Destroying loading screen data");
        ReleaseLoadingScreen();
        LogVerbose("Destroying scenes");
        scenes.reset();
        LogVerbose("Taking down window context");
        os::wglDeleteContext(settings.hglrc);
        LogVerbose("[Clean exit from {}]", settings.title);
    } catch (const std::exception& e) {
        ExitMsgFmt(__FILE__, __LINE__, "Caught Exception in main: {}", e.what());
    }
    return 0;
}
