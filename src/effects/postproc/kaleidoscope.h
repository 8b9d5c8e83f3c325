#pragma once

#include <string>

#include "effects/postproc/postproc.h"

namespace Effects {

// Mirrors one wedge of the picture around its centre; K2 is the same pass under tracks of its own,
// so that two kaleidoscopes can run in one frame.
class Kaleidoscope : public PostProc {
public:
    Kaleidoscope();
    void Apply(int width, int height, double beat) override;

protected:
    explicit Kaleidoscope(std::string name);
};

class K2 : public Kaleidoscope {
public:
    K2();
};

}  // namespace Effects
