#include <string>

#include "support/gl_fixture.h"

// The harness itself: a compatibility context that draws and reads back.
TEST_F(GlTest, CompatibilityContextDrawsAndReadsBack) {
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_GE(version.substr(0, 3), "4.5") << version;
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << profile;

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Fixed-function drawing must work next to shaders in this profile.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(0.0f, -1.0f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 0.0f);
    glEnd();

    EXPECT_EQ(ReadPixel(10, 10), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(ReadPixel(kWidth - 10, kHeight - 10), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
