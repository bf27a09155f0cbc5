// The setup dialog, and the help and about boxes.
#include "../images/images.h"
#include "../resources/ids.h"
#include "../shell/password.h"
#include "../shell/skeleton.h"
#include "../shell/state.h"
#include "settings.h"

// Shows the saver's settings in a dialog and writes them back when the user accepts. On
// WM_INITDIALOG the stored values are read into the shared settings variables and from there into
// the controls; OK reads the controls back into those variables, limits some of them and writes
// each to the settings file. Cancel writes nothing. The password button is apart from this: its
// dialog stores a new password itself, so a later Cancel here does not undo it.
static HWND hIDOK;
// ShowSettings sets both handles when the dialog opens; the command handlers rely on that and must
// not run before it.
static HWND hSetPassword;

// DoConfigureDialog shows the dialog only on TRUE.
BOOL RegisterDialogClasses(HINSTANCE hInstance) { return TRUE; }  // all controls are standard ones

BOOL CALLBACK AboutDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            // Esc arrives as IDCANCEL even where the template has no such button, so both ids
            // close the box.
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
            EndDialog(hDlg, TRUE);
            return TRUE;
        default:
            return FALSE;
    }
}

static void ShowSettings(HWND hDlg) {
    GetIniEntries();
    GetIniSettings();
    // The 16-bit values they are stored as: a hand-edited 65535 is -1 in a short.
    SetDlgItemInt(hDlg, ID_PAUSE, static_cast<WORD>(nPause), FALSE);
    SetDlgItemInt(hDlg, ID_SPLATS, static_cast<WORD>(nSplatsMax), FALSE);
    CheckDlgButton(hDlg, ID_CIRRUS, bCirrus);
    CheckDlgButton(hDlg, ID_PASSWORDPROTECTED, bPassword);
    hSetPassword = GetDlgItem(hDlg, ID_SETPASSWORD);
    // A password can be set only while protection is ticked; SetupCommand keeps this up on each
    // click.
    EnableWindow(hSetPassword, bPassword);
    hIDOK = GetDlgItem(hDlg, IDOK);
    HWND hSpeed = GetDlgItem(hDlg, ID_SPEED), hEffects = GetDlgItem(hDlg, ID_EFFECTSSPEED);
    // These ranges, 0 to 2 and 0 to 9, are repeated as limits in StoreSettings; change both
    // together.
    SetScrollRange(hSpeed, SB_CTL, 0, 2, FALSE);
    SetScrollPos(hSpeed, SB_CTL, nSpeed, TRUE);
    SetScrollRange(hEffects, SB_CTL, 0, 9, FALSE);
    SetScrollPos(hEffects, SB_CTL, nSpeedEffects, TRUE);
    SetDlgItemText(hDlg, ID_OPPONENT, szMessage);
}

static void StoreSettings(HWND hDlg) {
    // An empty or non-numeric field reads as 0, with no message.
    nSplatsMax = static_cast<short>(GetDlgItemInt(hDlg, ID_SPLATS, nullptr, FALSE));
    nPause = static_cast<short>(GetDlgItemInt(hDlg, ID_PAUSE, nullptr, FALSE));
    bPassword = IsDlgButtonChecked(hDlg, ID_PASSWORDPROTECTED) ? 1 : 0;
    bCirrus = IsDlgButtonChecked(hDlg, ID_CIRRUS) ? 1 : 0;
    // Must come before the write below, so that a typed 150 is stored as 99.
    if (nSplatsMax > 99) nSplatsMax = 99;
    WriteProfileInt(szAppName, szPauseName, nPause);
    WriteProfileInt(szAppName, szIsPassword, bPassword);
    WriteProfileInt(szAppName, szSplatsName, nSplatsMax);
    WriteProfileInt(szAppName, szIsCirrus, bCirrus);
    nSpeed = static_cast<short>(GetScrollPos(GetDlgItem(hDlg, ID_SPEED), SB_CTL));
    if (nSpeed < 0) nSpeed = 0;
    if (nSpeed > 2) nSpeed = 2;
    nSpeedEffects = static_cast<short>(GetScrollPos(GetDlgItem(hDlg, ID_EFFECTSSPEED), SB_CTL));
    if (nSpeedEffects > 9) nSpeedEffects = 9;
    xVelocInit = nSpeed;
    WriteProfileInt(szAppName, szSpeedName, nSpeed);
    WriteProfileInt(szAppName, szSpeedEffectsName, nSpeedEffects);
    GetDlgItemText(hDlg, ID_OPPONENT, szMessage, sizeof(szMessage));
    // The default is 8 letters and 7 blanks: 15 characters and the terminator fill szMessage
    // exactly, so a longer one would overrun it.
    if (!szMessage[0]) lstrcpy(szMessage, "VISITORS       ");
    WritePrivateProfileString(szAppName, szMsgName, szMessage, szIniFile);
}

static void ColourReport(HWND hDlg) {
    HDC hDC = GetDC(hDlg);
    BOOL b256 = GetNumDisplayColors(hDC) >= 256;
    MessageBox(hDlg,
               b256 ? "Your machine supports at least 256 colors - highest image quality for this screen saver!"
                    : "Your machine currently supports only 16 colors.  Image colors may be distorted or appear granular.",
               "Graphic Colors Supported", MB_OK);
    ReleaseDC(hDlg, hDC);
}

static void ChangePassword(HWND hDlg) {
    if (RunDialog(hDlg, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword) == -1) return;
    // With TRUE as the last argument, the WPARAM is the handle of the control to focus. OK gets
    // the focus whether or not a password was stored, but not when the dialog could not be shown.
    SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hIDOK), TRUE);
}

// Serves both bars; the new position lives only in the bar until StoreSettings reads it.
static void Scroll(HWND hBar, int code, int thumb) {
    int pos = GetScrollPos(hBar, SB_CTL);
    switch (code) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = thumb; break;
        default: break;  // pages, ends and the end of a scroll change nothing
    }
    SetScrollPos(hBar, SB_CTL, pos, TRUE);
}

static BOOL SetupCommand(HWND hDlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
        case IDOK:
            StoreSettings(hDlg);
            EndDialog(hDlg, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, FALSE);
            return TRUE;
        case ID_PASSWORDPROTECTED:
            // The flag flips first and the box is then set from it, so the two agree; the file
            // changes only on OK.
            bPassword = bPassword ? 0 : 1;
            CheckDlgButton(hDlg, ID_PASSWORDPROTECTED, bPassword);
            EnableWindow(hSetPassword, bPassword);
            return FALSE;
        case ID_CIRRUS:
            bCirrus = bCirrus ? 0 : 1;
            CheckDlgButton(hDlg, ID_CIRRUS, bCirrus);
            return FALSE;
        case ID_SETPASSWORD:
            ChangePassword(hDlg);
            return FALSE;
        case ID_HELP:
        case ID_ABOUT:
            // Both boxes need nothing but closing, so one procedure serves them.
            RunDialog(hDlg, LOWORD(wParam) == ID_HELP ? DLG_HELP : DLG_ABOUT, AboutDlgProc);
            return TRUE;
        case ID_VIDEOMODE:
            ColourReport(hDlg);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CALLBACK ScreenSaverConfigureDialog(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            ShowSettings(hDlg);
            return TRUE;
        case WM_HSCROLL:
            // For a scroll bar control, lParam is its handle, and the high word of wParam carries
            // the thumb position, used only by the thumb codes.
            Scroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            return FALSE;
        case WM_COMMAND:
            return SetupCommand(hDlg, wParam);
        default:
            return FALSE;
    }
}
