#include "scenes/scene_text/text_scene_lines.h"

#include <cmath>

TextLines td20text_lines(float text_scene) {
    if (text_scene < 0.5f) return {"Quorvex", "Lumdrith"};
    if (text_scene < 1.5f) return {"additional graphics:", "Saffrel - Brindlecog - Tovimar"};
    return {"Quelmark Recycling System", "Tindrel 2020"};
}

TextLines vizizatext_lines(float text_scene) {
    if (text_scene < 0.5f) return {"murrel", "saline dusk"};
    return {"zandrik", "quillomer"};
}

TextLines ko22text_lines(float text_scene) {
    // Compared as floats: a value past the range of an int is no pair of its own either.
    const float n = std::trunc(text_scene);
    if (n == 0.0f) return {"Quelmark Launch Facility", "Some flavour text"};
    if (n == 1.0f) return {"Vovoru Ridodo", "Quelmark Sound System"};
    if (n == 2.0f) return {"Something else", "Entirely"};
    return {"Placeholder text", "is placeholding"};
}
