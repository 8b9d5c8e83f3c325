/*
 * Checks the text shown for missing GL extensions: one name takes "Extension", several take
 * "Extensions" with the names joined by ", ", and both are followed by the same warning.
 */
#include "system/os_linux/gl_extension_check.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kRiskText =
    " not supported, which means this demo probably won't run very well or at all. If you still want to risk it, "
    "press OK. \n\n(Side effects may include bubonic plague, outbreaks of cholera, Spontaneous Massive Existence "
    "Failures and other conditions too horrible for mere words. The author of this application does not take "
    "responsibility for any damages, injuries or death resulting from the erroneous use of this product.)";

TEST(GLExtensionCheckTest, TextNamesOneOrSeveralMissingExtensions) {
    // Pins the warning's exact length, so any change to its wording fails here before the two
    // comparisons below.
    EXPECT_EQ(std::string(kRiskText).size(), 418u);
    EXPECT_EQ(MissingExtensionsText({"GLEW_ARB_multisample"}), std::string("Extension GLEW_ARB_multisample") + kRiskText);
    EXPECT_EQ(MissingExtensionsText({"GLEW_ARB_multitexture", "GLEW_ARB_draw_buffers"}),
              std::string("Extensions GLEW_ARB_multitexture, GLEW_ARB_draw_buffers") + kRiskText);
}

}  // namespace
