// The show's trace.
#pragma once

// A line of the show's trace, built only while the trace is on: `fields` is a printf format of
// JSON members.
void ShowTrace(const char* kind, const char* fields, ...);
