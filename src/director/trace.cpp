/*
 * Formats trace fields into a 256-byte buffer, cutting off longer text, and does nothing while
 * tracing is off.
 */
#include "trace.h"

#include <cstdarg>
#include <cstdio>

#include "platform/win.h"

void ShowTrace(const char* kind, const char* fields, ...) {
    if (!ZephyrTracing()) return;
    char szFields[256];
    va_list args;
    va_start(args, fields);
    std::vsnprintf(szFields, sizeof(szFields), fields, args);
    va_end(args);
    ZephyrTrace(kind, szFields);
}
