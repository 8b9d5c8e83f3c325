#pragma once

// Confines the draws that follow to one pixel of the target (until the scissor test goes off
// again). The driver makes the same code for a draw whatever share of the target it covers, and
// the rehearsal's pixels are thrown away: whole frames of every look and pass would cost seconds in
// software for nothing.
void confine_to_rehearsal_pixel();
