#pragma once

#include <cstddef>
#include <string>

// The work no start-up of the show can leave out, each part timed on its own and finished by the
// driver: the packed file read and inflated; every distinct image in it decoded and uploaded with
// its mip maps; every distinct program built so far compiled, linked and drawn with once (a
// driver may make a program's machine code only at its first draw). A software driver also
// specialises that code for the kinds of textures bound: the programs are timed a second time
// drawn with a texture of each kind they sample, an upper mark for that share, since a draw of the
// show may leave a sampler of a program unused.
struct StartupFloor {
    double read_ms = 0.0;
    double images_ms = 0.0;
    double programs_ms = 0.0;
    double programs_with_textures_ms = 0.0;
    size_t images = 0;
    size_t programs = 0;

    double TotalMs() const { return read_ms + images_ms + programs_ms; }
    double TotalWithTexturesMs() const { return read_ms + images_ms + programs_with_textures_ms; }
};

// Run after the show's start-up, in its context: the packed file's entries and the programs it
// built name the work. Nothing it makes is kept.
StartupFloor MeasureStartupFloor(const std::string& packed_file);
