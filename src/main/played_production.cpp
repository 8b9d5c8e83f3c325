/*
 * The production number comes from the build-time ZORVANE_PRODUCTION definition.
 */
#include "main/played_production.h"

int32_t PlayedProduction() { return ZORVANE_PRODUCTION; }
