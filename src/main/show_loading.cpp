/*
 * Start-up helpers for the GL side. InitGlew runs once a context is current. LoadShow then logs
 * the driver, hands the run settings to the loading-screen and data-file globals, shows the
 * loading screen, reads the data file, loads the loading image and builds the scene manager.
 */
#include "main/show_loading.h"

#include <GL/glew.h>

#include "quellsystem/run_settings.h"
#include "scenes/scenes.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

// Clears and swaps twice, so both the front and back buffers are blank before the loading screen
// draws.
void ClearBothBuffers(const RunSettings& settings) {
    for (int i = 0; i < 2; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        os::SwapBuffers(settings.hdc);
    }
}

}  // namespace

void InitGlew() {
    // Lets GLEW look up every entry point, not only those of the extensions the driver lists.
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK) {
        ExitMsgFmt(__FILE__, __LINE__, "GLEW Error: {}", reinterpret_cast<const char*>(glewGetErrorString(error)));
    }
    LogVerbose("Using GLEW {}", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
}

std::unique_ptr<Scenes> LoadShow(const RunSettings& settings) {
    GLint max_vertex_attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &max_vertex_attribs);
    LogVerbose("OpenGL version: {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    LogVerbose("Driver vendor: {}", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    LogVerbose("GL_MAX_VERTEX_ATTRIBS: {}", max_vertex_attribs);
    LogVerbose("=== Initializing data ===");

    // Set before the loading screen is first drawn below.
    datafile_mode = settings.data_file_mode;
    loading_screen_width = settings.width;
    loading_screen_height = settings.height;
    // Float division keeps the fraction: 16 and 9 give about 1.78.
    loading_screen_aspect = static_cast<float>(settings.aspect_x) / static_cast<float>(settings.aspect_y);

    ClearBothBuffers(settings);
    // Emptied first, so the first update runs without an image, before the data file is read.
    loading_texture.reset();
    UpdateLoadingScreen(1.0f, false);
    DataFile::Read("data.qmk");
    if (!settings.loading_image.empty()) {
        loading_texture = std::make_unique<Texture>(settings.loading_image, true, false, GL_LINEAR, GL_LINEAR);
    } else {
        // With no image configured, an empty texture still gives the loading screen an object.
        loading_texture = std::make_unique<Texture>();
    }
    // Drawn again now that the texture exists.
    UpdateLoadingScreen(1.0f, false);

    return std::make_unique<Scenes>();
}
