#include "effects/postproc/film.h"

#include <iterator>

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

namespace {

// Parameter order: full colour by default, every other look off; "Contrast" goes up with 1 added.
constexpr const char* kParameters[] = {"Color",    "Monochrome", "BrownSepia",      "GreenSepia",    "BlueSepia",
                                       "Contrast", "Brightness", "FilmgrainAmount", "ScanlineAmount"};
constexpr size_t kContrast = 5;

}  // namespace

Film::Film() : PostProc("Film", "film", "film") {
    for (size_t i = 0; i < std::size(kParameters); ++i) AddParameter(kParameters[i], i == 0 ? 1.0f : 0.0f);
}

void Film::Apply(int /*width*/, int /*height*/, double beat) {
    BindWithProjection();
    // The grain's noise is seeded far from 0, where it would look regular.
    _shader->SetFloat("time", static_cast<float>(beat) + 999.9953f);
    for (size_t i = 0; i < std::size(kParameters); ++i) {
        _shader->SetFloat(kParameters[i], i == kContrast ? Value(i) + 1.0f : Value(i));
    }
}

}  // namespace Effects
