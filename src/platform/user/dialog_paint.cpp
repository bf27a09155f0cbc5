// The dialog's own painting: its grey face, the modal frame and the caption bar where the
// desktop leaves them to it, and the sunken edges round its edits.
#include <string>

#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/look.h"
#include "platform/user/user.h"

namespace platform::dialogs {

RECT captionBar(HWND h, const Dialog& d) {
    if (!d.caption) return RECT{0, 0, 0, 0};
    RECT r;
    GetClientRect(h, &r);
    return RECT{d.border, d.border, r.right - d.border, d.border + d.caption - 1};
}

RECT systemMenuBox(HWND h, const Dialog& d) {
    RECT bar = captionBar(h, d);
    if (!d.caption || !(GetWindowLong(h, GWL_STYLE) & WS_SYSMENU)) return RECT{0, 0, 0, 0};
    return RECT{bar.left, bar.top, bar.left + bar.bottom - bar.top, bar.bottom};
}

void paintDialog(HWND h, Dialog& d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    // The face only where asked: the controls over the rest keep their pixels (the caption's
    // activation repaints its bar alone).
    look::fill(dc, ps.rcPaint, look::kFace);
    if (d.border > 1) {
        // The modal frame: a black outline round a raised grey band.
        look::frame(dc, r, look::kBlack);
        look::raised(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, false);
        if (d.caption) look::frame(dc, RECT{d.border - 1, d.border - 1, r.right - d.border + 1, r.bottom - d.border + 1}, look::kBlack);
    } else if (d.border == 1) {
        look::frame(dc, r, look::kBlack);
    }
    if (d.caption) {
        RECT bar = captionBar(h, d);
        look::fill(dc, bar, d.active ? look::kSelection : look::kWindow);
        look::fill(dc, RECT{bar.left, bar.bottom, bar.right, bar.bottom + 1}, look::kBlack);
        RECT text = bar;
        if (style & WS_SYSMENU) {
            // The system menu box: a grey square with a bar across.
            const RECT box = systemMenuBox(h, d);
            const int s = box.bottom - box.top;
            look::fill(dc, box, look::kFace);
            look::fill(dc, RECT{box.right, box.top, box.right + 1, box.bottom}, look::kBlack);
            int y = box.top + s / 2 - 1;
            look::fill(dc, RECT{box.left + 3, y, box.right - 3, y + 3}, look::kHighlight);
            look::frame(dc, RECT{box.left + 3, y, box.right - 3, y + 3}, look::kBlack);
            text.left = box.right + 1;
        }
        const std::string& t = window(h)->text;
        look::text(dc, d.font, t.data(), static_cast<int>(t.size()), text,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, d.active ? look::kWindow : look::kBlack);
    }
    // Edits sit in a sunken edge whose outer ring lies on the dialog's face.
    for (HWND c : controlsOf(h))
        if (isClass(c, WC_EDIT) && (GetWindowLong(c, GWL_STYLE) & WS_BORDER)) {
            RECT er = window(c)->rect;
            look::outerSunken(dc, RECT{er.left - 1, er.top - 1, er.right + 1, er.bottom + 1});
        }
    RECT painted = ps.rcPaint;
    EndPaint(h, &ps);
    // The controls lie over the dialog's face: what was painted under them is theirs to redo.
    for (HWND c : controlsOf(h)) {
        RECT cr = window(c)->rect;
        if (cr.left < painted.right && cr.right > painted.left && cr.top < painted.bottom && cr.bottom > painted.top)
            InvalidateRect(c, nullptr, TRUE);
    }
}

}  // namespace platform::dialogs
