/*
 * Turns the scissor test on and limits it to the target's bottom-left pixel.
 */
#include "scenes/rehearsal_pixel.h"

#include <GL/glew.h>

void confine_to_rehearsal_pixel() {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
}
