/*
 * Checks at start-up that GLEW reports every OpenGL extension in a fixed table, and asks the user
 * whether to go on when any is missing. FindMissingGLExtensions walks the table,
 * MissingExtensionsText builds the warning from its result, and CheckGLExtensions joins the two
 * with an OK/Cancel message box. Any answer other than OK ends the process. The flags mean
 * something only after GLEW has been initialised with a current context.
 */
#include "system/os_linux/gl_extension_check.h"

#include <GL/glew.h>

#include "system/os_linux/message_box.h"
#include "system/os_linux/process_exit.h"
#include "util/log/log.h"

namespace {

// Each entry reads its flag only when called, so the table can be built before GLEW is
// initialised.
struct ExtensionFlag {
    const char* name;
    GLboolean (*is_set)();
};

// #flag turns the flag's source text into its name, and the captureless lambda converts to the
// function pointer.
#define ZORVANE_EXTENSION(flag) {#flag, [] { return static_cast<GLboolean>(flag); }}

const ExtensionFlag kRequiredExtensions[] = {
    ZORVANE_EXTENSION(GLEW_ARB_vertex_program),
    ZORVANE_EXTENSION(GLEW_ARB_fragment_program),
    ZORVANE_EXTENSION(GLEW_ARB_multitexture),
    ZORVANE_EXTENSION(GLEW_ARB_vertex_shader),
    ZORVANE_EXTENSION(GLEW_ARB_fragment_shader),
    ZORVANE_EXTENSION(GLEW_ARB_multisample),
    ZORVANE_EXTENSION(GLEW_ARB_point_sprite),
    ZORVANE_EXTENSION(GLEW_EXT_texture_filter_anisotropic),
    ZORVANE_EXTENSION(GLEW_ARB_vertex_buffer_object),
    ZORVANE_EXTENSION(GLEW_EXT_framebuffer_object),
    ZORVANE_EXTENSION(GLEW_ARB_texture_non_power_of_two),
    ZORVANE_EXTENSION(GLEW_ARB_texture_float),
    ZORVANE_EXTENSION(GLEW_ARB_draw_buffers),
    ZORVANE_EXTENSION(GLEW_ARB_depth_texture),
};

#undef ZORVANE_EXTENSION

constexpr const char* kRiskText =
    " not supported, which means this demo probably won't run very well or at all. If you still want to risk it, "
    "press OK. \n\n(Side effects may include bubonic plague, outbreaks of cholera, Spontaneous Massive Existence "
    "Failures and other conditions too horrible for mere words. The author of this application does not take "
    "responsibility for any damages, injuries or death resulting from the erroneous use of this product.)";

}  // namespace

std::vector<std::string> FindMissingGLExtensions() {
    std::vector<std::string> missing;
    for (const ExtensionFlag& extension : kRequiredExtensions) {
        // Names come out in table order.
        if (!extension.is_set()) missing.emplace_back(extension.name);
    }
    return missing;
}

std::string MissingExtensionsText(const std::vector<std::string>& missing) {
    // For example, {"A"} gives "Extension A" and {"A", "B"} gives "Extensions A, B", each followed
    // by kRiskText. An empty list still gives "Extensions ", and only CheckGLExtensions avoids
    // that case.
    std::string text = missing.size() == 1 ? "Extension " : "Extensions ";
    for (size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) text += ", ";
        text += missing[i];
    }
    // kRiskText begins with a space, which separates it from the last name.
    return text + kRiskText;
}

void CheckGLExtensions() {
    const std::vector<std::string> missing = FindMissingGLExtensions();
    // Nothing is shown when all extensions are present.
    if (missing.empty()) return;
    const int answer = os::MessageBox(nullptr, MissingExtensionsText(missing), "Missing extension(s)",
                                      os::MB_OKCANCEL | os::MB_ICONQUESTION);
    // Only OK goes on.
    if (answer == os::IDOK) return;
    // Cancel, the close box or a request to quit: the run ends with 1, and the log says it was no
    // error.
    LogMsg("Start-up stopped on request at the \"Missing extension(s)\" box; the show did not start");
    os::ExitProcess(1);
}
