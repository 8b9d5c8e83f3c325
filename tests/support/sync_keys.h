#pragma once

#include <string>

class Music;

// Makes a registered track play value from row 0 on: one step key on a track with a file, the
// default on one without. A name the music does not have fails the test.
void HoldSyncValue(Music& music, const std::string& name, float value);
