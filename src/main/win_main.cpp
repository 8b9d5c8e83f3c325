/*
 * Runs the whole program. It builds the run settings for this production, shows the setup dialog
 * and applies the start-up rules. It then creates the window and GL context, loads the show,
 * writes the data file, starts the music and runs the main loop. Teardown follows in reverse.
 * Exceptions from the main loop, or from anywhere in WinMain, are reported through ExitMsgFmt.
 */
#include "main/win_main.h"

#include <exception>
#include <iostream>
#include <memory>

#include "main/played_production.h"
#include "main/show_loading.h"
#include "main/startup_rules.h"
#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/display_failure.h"
#include "system/os_linux/gl_context.h"
#include "system/os_linux/gl_extension_check.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/setup_dialog.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

// run continues start-up, quit returns status 0 and failed returns status 1.
enum class DialogOutcome { run, quit, failed };

DialogOutcome RunSetupDialog(os::HINSTANCE instance) {
    const int result = ShowSetupDialog(instance);
    // The normal run and the video-dump choice both continue into the show.
    if (result == kSetupDialogRun || result == kSetupDialogAvi) return DialogOutcome::run;
    // Any other result except -1 is a choice to quit.
    if (result != -1) {
        LogMsg("Bye!");
        return DialogOutcome::quit;
    }
    // Read before the logging calls, which could change it.
    const uint32_t last_error = os::GetLastError();
    LogMsg("-1 returned, last error is {}", last_error);
    LogMsg("Bye!");
    // Nothing was shown: the user's terminal hears why, whatever became of the log.
    std::cerr << os::DescribeSetupDialogFailure(last_error) << std::endl;
    return DialogOutcome::failed;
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
        // The production and the data file mode are both fixed when the program is built.
        const int32_t production = PlayedProduction();
        const int32_t data_file_mode = ZORVANE_DATA_FILE_MODE;
        CreateRunSettings(production, data_file_mode);
        RunSettings& settings = GetRunSettings();
        settings.hinstance = instance;
        LogVerbose("[Starting run of {}]", settings.title);

        switch (RunSetupDialog(instance)) {
            case DialogOutcome::run:
                break;
            case DialogOutcome::quit:
                return 0;
            case DialogOutcome::failed:
                return 1;
        }

        // Fullscreen is settled before the window exists.
        ForceWindowedWhereNeeded(settings);
        CreateAppWindow();
        // GLEW needs the context that window creation made, and the extension check needs GLEW's
        // entry points.
        InitGlew();
        CheckGLExtensions();
        // Runs before loading, so the show is built with the final sync setting.
        DropSyncClientInWriteMode(settings);

        auto scenes = LoadShow(settings);
        // Called after LoadShow, once every asset has been requested.
        DataFile::Write("data.qmk");
        LogVerbose("Starting scenes");
        scenes->WaitAndStartMusic();

        // Returns when the main loop ends; an exception in the loop is reported by RunShow.
        RunShow(scenes);

        // The GL context is deleted last, after the loading screen data and the scenes made while
        // it was current.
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
