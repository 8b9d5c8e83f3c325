#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace greetspinner {

// The groups greeted, in the order "grspGroup" steps through them. Every character, upper-cased,
// is in the alphabet; the longest name sets the number of wheels.
inline constexpr std::array<std::string_view, 17> kGreetings{
    "Hexaduck",    "Zorp!",        "Velvet Abacus", "Fjordwhistle", "Tin Parade",  "Cobalt Noodle",
    "Pixel Custard", "Marsh=Gloom", "Quasar Yarn",  "Ozone Biscuit", "Lamp*Hermit", "Gravel Monks",
    "Ink:Ferret",  "Orca\\Disco",  "Brine Opera",   "Kettle/Orbit", "Vapour Tuba",
};

// The length of the longest greeting.
size_t longest_greeting();

}  // namespace greetspinner
