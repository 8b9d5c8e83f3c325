#include "main/win_main.h"

#include <GL/glew.h>

#include <exception>
#include <memory>

#include "main/startup_rules.h"
#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/gl_context.h"
#include "system/os_linux/gl_extension_check.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/setup_dialog.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

// Returns false when the user leaves in the setup dialog.
bool RunSetupDialog(os::HINSTANCE instance) {
    const int result = ShowSetupDialog(instance);
    if (result == kSetupDialogRun || result == kSetupDialogAvi) return true;
    if (result == -1) LogMsg("-1 returned, last error is {}", os::GetLastError());
    LogMsg("Bye!");
    return false;
}

void InitGlew() {
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK) {
        ExitMsgFmt(__FILE__, __LINE__, "GLEW Error: {}", reinterpret_cast<const char*>(glewGetErrorString(error)));
    }
    LogVerbose("Using GLEW {}", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
}

void ClearBothBuffers() {
    for (int i = 0; i < 2; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        os::SwapBuffers(GetRunSettings().hdc);
    }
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
        const int32_t production = ZORVANE_PRODUCTION;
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

        GLint max_vertex_attribs = 0;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &max_vertex_attribs);
        LogVerbose("OpenGL version: {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        LogVerbose("Driver vendor: {}", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
        LogVerbose("GL_MAX_VERTEX_ATTRIBS: {}", max_vertex_attribs);
        LogVerbose("=== Initializing data ===");

        datafile_mode = settings.data_file_mode;
        loading_screen_width = settings.width;
        loading_screen_height = settings.height;
        loading_screen_aspect = static_cast<float>(settings.aspect_x) / static_cast<float>(settings.aspect_y);

        ClearBothBuffers();
        loading_texture.reset();
        UpdateLoadingScreen(1.0f, false);
        DataFile::Read("data.qmk");
        if (!settings.loading_image.empty()) {
            loading_texture = std::make_unique<Texture>(settings.loading_image, true, false, GL_LINEAR, GL_LINEAR);
        } else {
            loading_texture = std::make_unique<Texture>();
        }
        UpdateLoadingScreen(1.0f, false);

        auto scenes = std::make_unique<Scenes>();
        DataFile::Write("data.qmk");
        LogVerbose("Starting scenes");
        scenes->WaitAndStartMusic();

        RunShow(scenes);

        LogVerbose("Destroying loading screen data");
        loading_texture.reset();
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
