// The seam between the dialog manager and its controls.
#pragma once

#include "platform/win/user.h"

namespace platform {

// Control classes, registered once before the first dialog is made.
void registerControlClasses();
bool isPushButton(HWND h);
bool isClass(HWND h, const char* name);
bool isClassName(const char* a, const char* b);  // letter case ignored

// Controls tell their dialog when they take or lose the focus: the default button's look
// follows it (a focused push button takes it).
void dialogFocusChanged(HWND dlg);

}  // namespace platform
