#pragma once

#include <string>

// The regular expression for what the fatal exit writes: "Error in file <source>:<line>:\n<message>\n",
// any line, the message taken literally.
std::string FatalMessageRegex(const std::string& source_file, const std::string& message);
