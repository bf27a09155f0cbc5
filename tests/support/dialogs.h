// Drives a program dialog as a user does: steps run one by one inside the dialog's own modal
// loop, each given the active window (the dialog, or a box above it), looking at it and typing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/password.h"
#include "support/saver.h"

using Step = std::function<void(HWND)>;

inline std::vector<Step>& pendingSteps() {
    static std::vector<Step> steps;
    return steps;
}
inline size_t& nextStep() {
    static size_t next;
    return next;
}
inline void CALLBACK runStep(HWND, UINT, UINT, DWORD) {
    if (nextStep() < pendingSteps().size()) pendingSteps()[nextStep()++](GetActiveWindow());
}

// Runs dialog `lpszTemplate` with `proc`, taking one step every 20 ms; its result. Every step must run.
inline int drive(LPCSTR lpszTemplate, DLGPROC proc, std::vector<Step> script) {
    pendingSteps() = std::move(script);
    nextStep() = 0;
    UINT timer = SetTimer(nullptr, 0, 20, reinterpret_cast<FARPROC>(runStep));
    int result = RunDialog(nullptr, lpszTemplate, proc);
    KillTimer(nullptr, timer);
    CHECK(nextStep() == pendingSteps().size());
    return result;
}

inline bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
inline std::string text(HWND h) {
    char buf[64];
    GetWindowText(h, buf, sizeof(buf));
    return buf;
}
inline Step press(const char* key) {
    return [key](HWND) { CHECK(ZephyrInject((std::string("key ") + key).c_str())); };
}
