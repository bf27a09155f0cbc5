// Modal dialogs from templates among the program's resources.
#include "platform/user/user.h"
#include "platform/win/kernel.h"

int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    HRSRC res = FindResource(hInstance, lpszTemplate, RT_DIALOG);
    if (!res || !dlgprc) return -1;
    // Templates are not read yet: a dialog that cannot be made fails as a missing one does.
    return -1;
}
