#pragma once

#include <string>

// destination becomes source with every character passed through the C library's tolower.
void to_lower(std::string& destination, const std::string& source);
