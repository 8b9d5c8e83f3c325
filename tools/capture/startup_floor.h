#pragma once

#include <cstddef>
#include <string>

// The work no start-up of the show can leave out, each part timed on its own and finished by the
// driver: the packed file read and inflated; every distinct image in it decoded and uploaded with
// its mip maps; every distinct program built so far compiled, linked and drawn with once (a
// driver may make a program's machine code only at its first draw).
struct StartupFloor {
    double read_ms = 0.0;
    double images_ms = 0.0;
    double programs_ms = 0.0;
    size_t images = 0;
    size_t programs = 0;

    double TotalMs() const { return read_ms + images_ms + programs_ms; }
};

// Run after the show's start-up, in its context: the packed file's entries and the programs it
// built name the work. Nothing it makes is kept.
StartupFloor MeasureStartupFloor(const std::string& packed_file);
