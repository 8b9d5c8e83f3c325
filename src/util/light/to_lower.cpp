#include "util/light/to_lower.h"

#include <algorithm>
#include <cctype>

void to_lower(std::string& destination, const std::string& source) {
    destination.resize(source.size());
    // tolower takes the character as an unsigned char value; a plain negative char is undefined.
    std::transform(source.begin(), source.end(), destination.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
}
