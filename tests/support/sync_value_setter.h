#pragma once

#include <string>

class Music;

// Holds a registered sync value at one number: a step key at row 0 on its track, or its default
// when it reads no track. False when no value of that name is registered.
bool set_sync_value(Music& music, const std::string& name, float value);
