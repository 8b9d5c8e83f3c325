#pragma once

// Puts the fixed-function and texture state into the defaults every scene and pass starts from.
// The bound framebuffer and program, the viewport, the scissor box, the write masks and the
// projection and model-view matrices stay as they are.
void reset_gl_state();
