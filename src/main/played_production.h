#pragma once

#include <cstdint>

// The production this program plays: fixed when the program is built (the product has no command
// line), one program per production.
int32_t PlayedProduction();
