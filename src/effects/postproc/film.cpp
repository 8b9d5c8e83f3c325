#include "effects/postproc/film.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Film::Film() : PostProc("Film", "film", "film") {
    AddParameter("Color", 1.0f);
    AddParameter("Monochrome", 0.0f);
    AddParameter("BrownSepia", 0.0f);
    AddParameter("GreenSepia", 0.0f);
    AddParameter("BlueSepia", 0.0f);
    AddParameter("Contrast", 0.0f);
    AddParameter("Brightness", 0.0f);
    AddParameter("FilmgrainAmount", 0.0f);
    AddParameter("ScanlineAmount", 0.0f);
}

void Film::Apply(int /*width*/, int /*height*/, double beat) {
    BindWithProjection();
    // The grain's noise is seeded far from 0, where it would look regular.
    _shader->SetFloat("time", static_cast<float>(beat) + 999.9953f);
    _shader->SetFloat("Color", Value(0));
    _shader->SetFloat("Monochrome", Value(1));
    _shader->SetFloat("BrownSepia", Value(2));
    _shader->SetFloat("GreenSepia", Value(3));
    _shader->SetFloat("BlueSepia", Value(4));
    // The track is the change from the picture's own contrast.
    _shader->SetFloat("Contrast", Value(5) + 1.0f);
    _shader->SetFloat("Brightness", Value(6));
    _shader->SetFloat("FilmgrainAmount", Value(7));
    _shader->SetFloat("ScanlineAmount", Value(8));
}

}  // namespace Effects
