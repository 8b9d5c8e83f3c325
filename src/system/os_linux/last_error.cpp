/*
 * Keeps one error code per thread, starting at 0; each thread sees only its own.
 */
#include "system/os_linux/last_error.h"

namespace os {
namespace {

thread_local uint32_t g_last_error = 0;

}  // namespace

uint32_t GetLastError() { return g_last_error; }

void SetLastError(uint32_t code) { g_last_error = code; }

}  // namespace os
