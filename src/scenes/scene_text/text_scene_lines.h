#pragma once

#include <cstdint>

// The two lines a text scene prints. Both are printed as format texts, so neither holds a "%".
struct TextLines {
    const char* line1;
    const char* line2;
};

// The pair for a value of "textScene", one function per class. Each decides from the raw value:
// the first two by thresholds, the third by the value truncated toward zero.
TextLines td20text_lines(float text_scene);
TextLines vizizatext_lines(float text_scene);
TextLines ko22text_lines(float text_scene);
