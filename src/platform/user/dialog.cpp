// Modal dialogs from templates among the program's resources.
#include <cstdio>

#include "platform/user/user.h"
#include "platform/win/kernel.h"

int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    HRSRC res = FindResource(hInstance, lpszTemplate, RT_DIALOG);
    if (!res || !dlgprc) return -1;
    // Templates are not read yet: a dialog that cannot be made fails as a missing one does.
    return -1;
}

int MessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT uType) {
    // Until boxes are drawn, the message goes to standard error and is taken as acknowledged.
    std::fprintf(stderr, "zephyr: %s: %s\n", lpszCaption ? lpszCaption : "", lpszText ? lpszText : "");
    return IDOK;
}
