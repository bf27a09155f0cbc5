// The dialog templates: the password prompt, the invalid-password box, Change Password, the setup
// dialog, and the "About..." and "Help" boxes. Places are in dialog units; -1 is a control without
// an id.
#include "ids.h"
#include "platform/win.h"

#ifndef ZEPHYR_VERSION
#error "ZEPHYR_VERSION must be defined as the project's version"
#endif

namespace {

// The two button styles hold the kind of button only; a row that also wants WS_TABSTOP or WS_GROUP
// adds it itself, as OK does in kSetup.
constexpr DWORD kPushButton = BS_PUSHBUTTON;
constexpr DWORD kDefButton = BS_DEFPUSHBUTTON;
constexpr DWORD kPasswordEdit = WS_BORDER | WS_TABSTOP | ES_PASSWORD;
// Without WS_CAPTION and WS_SYSMENU there is no title bar to drag or close, so the buttons in the
// template are the visible way out.
constexpr DWORD kBordered = WS_POPUP | WS_BORDER;
// WS_VISIBLE is left out here and added in kDialogs by the dialogs that want it; Change Password
// goes without.
constexpr DWORD kModal = WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kGroup = BS_GROUPBOX;

// A row gives class, id, text and style, then x, y, width and height. The order of the rows is
// also the order in which Tab visits the controls, so moving a row changes more than the drawing.
const DLGITEMTEMPLATE kGetPassword[] = {
    {WC_STATIC, -1,
     "Please enter the proper password to Exit, or choose Cancel to resume screen saver operation.", SS_LEFT, 8, 6,
     163, 19},
    {WC_STATIC, ID_PROMPTPWLABEL, "Password:", SS_LEFT, 19, 35, 40, 14},
    {WC_EDIT, ID_PROMPTPW, "", kPasswordEdit, 59, 34, 80, 14},
    {WC_BUTTON, IDOK, "OK", kDefButton, 37, 57, 40, 14},
    {WC_BUTTON, IDCANCEL, "Cancel", kPushButton, 101, 58, 40, 14},
};

// The icon has an id, unlike the text beside it, so that code can reach the control. A line of
// text is 8 units high, so the height of 20 holds both lines of the message.
const DLGITEMTEMPLATE kInvalidPassword[] = {
    {WC_STATIC, ID_INVALIDICON, "", SS_ICON, 3, 3, 18, 20},
    {WC_STATIC, -1, "Incorrect password;\nTry Again...", SS_LEFT, 29, 3, 69, 20},
    {WC_BUTTON, IDOK, "OK", kDefButton, 110, 6, 40, 14},
};

// Each label stands directly before its edit field. Alt with the underlined letter of a static
// text moves the focus to the next control that can take it, so Alt+O reaches ID_OLDPW only while
// that row follows its label. The three pairs are 18 units apart, at 3, 21 and 39.
const DLGITEMTEMPLATE kChangePassword[] = {
    {WC_STATIC, ID_OLDPWLABEL, "&Old Password:", SS_LEFT, 4, 3, 80, 14},
    {WC_EDIT, ID_OLDPW, "", kPasswordEdit, 84, 3, 80, 14},
    {WC_STATIC, ID_NEWPWLABEL, "&New Password:", SS_LEFT, 4, 21, 80, 14},
    {WC_EDIT, ID_NEWPW, "", kPasswordEdit, 84, 21, 80, 14},
    {WC_STATIC, ID_RETYPEPWLABEL, "&Retype New Password:", SS_LEFT, 4, 39, 80, 14},
    {WC_EDIT, ID_RETYPEPW, "", kPasswordEdit, 84, 39, 80, 14},
    {WC_BUTTON, IDOK, "OK", kDefButton, 4, 59, 40, 14},
    {WC_BUTTON, ID_PWHELP, "&Help", kPushButton, 64, 59, 40, 14},
    {WC_BUTTON, IDCANCEL, "Cancel", kPushButton, 124, 59, 40, 14},
};

// Group boxes are only frames, and what belongs inside is set by coordinates alone: the first
// spans x 8 to 146 and y 2 to 35, around the ID_SPEED bar at x 14 to 124 and y 15 to 27. Moving a
// frame means moving its contents too. The limits in the captions are plain text that repeats the
// ranges in SetShowOptions: 0 to 99 seconds, 99 images and 15 characters.
const DLGITEMTEMPLATE kSetup[] = {
    {WC_BUTTON, IDOK, "OK", kDefButton | WS_TABSTOP | WS_GROUP, 183, 8, 49, 16},
    {WC_BUTTON, IDCANCEL, "Cancel", kPushButton, 183, 32, 49, 16},
    {WC_BUTTON, ID_HELP, "Help", kPushButton, 183, 56, 49, 14},
    {WC_BUTTON, ID_ABOUT, "About...", kPushButton, 183, 78, 50, 14},
    {WC_BUTTON, ID_VIDEOMODE, "Video Mode", kPushButton, 179, 102, 59, 18},
    {WC_SCROLLBAR, ID_SPEED, "", SBS_HORZ | WS_TABSTOP, 14, 15, 110, 12},
    {WC_SCROLLBAR, ID_EFFECTSSPEED, "", SBS_HORZ | WS_TABSTOP, 14, 49, 110, 12},
    {WC_EDIT, ID_PAUSE, "", WS_BORDER | WS_TABSTOP, 14, 87, 13, 12},
    {WC_EDIT, ID_SPLATS, "", WS_BORDER | WS_TABSTOP, 14, 122, 13, 12},
    {WC_EDIT, ID_OPPONENT, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 14, 158, 99, 12},
    {WC_BUTTON, ID_CIRRUS, "Check here if Some Images appear Black && White", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 184,
     189, 10},
    {WC_BUTTON, ID_PASSWORDPROTECTED, "&Password Protected", BS_AUTOCHECKBOX | WS_TABSTOP, 173, 126, 78, 10},
    {WC_BUTTON, ID_SETPASSWORD, "&Set Password...", kPushButton, 172, 139, 76, 16},
    {WC_STATIC, -1, "Zephyr Screen Saver " ZEPHYR_VERSION, SS_LEFT, 8, 229, 240, 11},
    {WC_STATIC, -1, "Fast", SS_LEFT, 128, 17, 15, 11},
    {WC_STATIC, -1, "Fast", SS_LEFT, 128, 51, 14, 11},
    {WC_BUTTON, -1, "Speed of Moving Images", kGroup, 8, 2, 138, 33},
    {WC_BUTTON, -1, "Speed of Stationary Display Effects", kGroup, 8, 37, 138, 32},
    {WC_BUTTON, -1, "Pause after Display of Stationary Images", kGroup, 8, 73, 138, 31},
    {WC_STATIC, -1, "Seconds (0-99)", SS_LEFT, 31, 89, 62, 7},
    {WC_STATIC, -1, "Free software,\nMIT License", SS_CENTER, 172, 159, 77, 18},
    {WC_BUTTON, -1, "Number of Images within a Montage", kGroup, 8, 109, 138, 31},
    {WC_STATIC, -1, "(99 max)", SS_LEFT, 31, 125, 37, 8},
    {WC_BUTTON, -1, "Opposing Team Name (15 char max)", kGroup, 8, 145, 138, 31},
    {WC_STATIC, -1, "Released under the MIT License.", SS_LEFT, 8, 219, 161, 11},
    {WC_STATIC, -1,
     "Zephyr Screen Saver may be used, copied, changed and shared under the terms of the MIT License.", SS_LEFT,
     8, 201, 243, 18},
    {WC_BUTTON, -1, "", kGroup, 8, 176, 200, 22},
};

// The two SS_BLACKRECT rows are rules 2 units high, at y 46 and 105, that divide the box into
// three parts. ZEPHYR_VERSION is joined to the text beside it at compile time, so it has to be
// defined as a quoted string.
const DLGITEMTEMPLATE kAbout[] = {
    {WC_BUTTON, IDOK, "OK", kDefButton, 137, 4, 40, 12},
    {WC_STATIC, -1, "Version 2.1", SS_LEFT, 137, 32, 42, 8},
    {WC_STATIC, -1, "", SS_BLACKRECT, 6, 46, 177, 2},
    {WC_STATIC, -1, "", SS_BLACKRECT, 6, 105, 177, 2},
    {WC_STATIC, -1, "Zephyr Screen Saver", SS_LEFT, 6, 4, 125, 8},
    {WC_STATIC, -1, "Release " ZEPHYR_VERSION, SS_LEFT, 6, 14, 125, 8},
    {WC_STATIC, -1, "Free software", SS_LEFT, 6, 24, 125, 8},
    {WC_STATIC, -1, "under the MIT License", SS_LEFT, 6, 33, 125, 8},
    {WC_STATIC, -1, "Zephyr Screen Saver", SS_CENTER, 6, 54, 177, 8},
    {WC_STATIC, -1, "release " ZEPHYR_VERSION, SS_CENTER, 6, 63, 177, 8},
    {WC_STATIC, -1, "is free software,", SS_CENTER, 6, 72, 177, 8},
    {WC_STATIC, -1, "released under", SS_CENTER, 6, 82, 177, 8},
    {WC_STATIC, -1, "the MIT License.", SS_CENTER, 6, 91, 177, 8},
    {WC_STATIC, -1, "It may be used, copied, changed and shared", SS_LEFT, 6, 109, 177, 8},
    {WC_STATIC, -1, "under the terms of the MIT License,", SS_LEFT, 6, 131, 177, 8},
    {WC_STATIC, -1, "which come with its source.", SS_LEFT, 6, 154, 177, 8},
};

// The odds and limits quoted here are plain text that nothing ties to the show, so a change there
// has to be repeated by hand. A doubled ampersand prints as one; a single one would underline the
// next letter. Texts wrap within their width, and the widest ends at 9 + 301 = 310, just inside
// the dialog's 311.
const DLGITEMTEMPLATE kHelp[] = {
    {WC_BUTTON, IDOK, "OK", kDefButton, 264, 191, 33, 35},
    {WC_STATIC, -1, "View the ZEPHREAD.TXT file with NOTEPAD in your Windows Directory for more information.",
     SS_LEFT, 3, 4, 307, 8},
    {WC_STATIC, -1, "EFFECTS:", SS_LEFT, 3, 16, 41, 8},
    {WC_STATIC, -1,
     "This screen saver is driven by random events. Except for the opening effect, all effects and images are "
     "randomly selected. There are multiple images and 5 major effects groups:",
     SS_LEFT, 9, 26, 301, 18},
    {WC_STATIC, -1, "1. \"Image Flow\"--always at the start; subsequently a 1 in 100 event.", SS_LEFT, 9, 45, 241,
     11},
    {WC_STATIC, -1, "2. \"Tiling\"--a wall of an image--a 1 in 100 event.", SS_LEFT, 9, 56, 216, 11},
    {WC_STATIC, -1,
     "3. \"Moving Image\"--an image moving across the screen--a 3 in 10 event.  You may adjust the speed of the "
     "moving images within the Setup dialog box. The best speed setting depends on your hardware.  Slower is "
     "smoother.",
     SS_LEFT, 9, 67, 272, 28},
    {WC_STATIC, -1,
     "4. \"Special Effects\"--20 possible special effects applied to a stationary image. Direction of the effect "
     "is random.  A 3 in 5 event.  The speed of these types of effects can be adjusted within the Setup dialog "
     "box.  Slow is relaxing.",
     SS_LEFT, 9, 95, 284, 27},
    {WC_STATIC, -1,
     "The amount of time (pause) a fully displayed stationary image remains on the screen is also controlled in "
     "the Setup dialog box.  Values of 0 to 99 seconds are possible.",
     SS_LEFT, 9, 123, 282, 22},
    {WC_STATIC, -1,
     "5. \"Random splat montage\" or \"Quilt Splat\" are a 1 in 10 event.  You control how many images are part "
     "of the montage in the Setup dialog box (99 maximum).",
     SS_LEFT, 9, 145, 285, 16},
    {WC_STATIC, -1,
     "Some video cards will not support this effect and will display Black && White images.  If so, check the "
     "appropriate check-box on previous screen (Setup dialog) to avoid. ",
     SS_LEFT, 9, 161, 285, 16},
    {WC_STATIC, -1,
     "Every outcome--location, image, effect, direction--is random.  Odds given are not intended for betting "
     "purposes.  Enjoy.",
     SS_LEFT, 9, 180, 241, 18},
    {WC_STATIC, -1, "WALLPAPER / COLORS:", SS_LEFT, 2, 198, 97, 8},
    {WC_STATIC, -1,
     "There are 2 sets of wallpaper images:  Images for 256 color supported monitors and images for 16 color "
     "supported monitor.  16 color images will work on all monitors.  256 color images look the best.",
     SS_LEFT, 9, 208, 249, 26},
    {WC_STATIC, -1, "To test, click \"OK\" here, and click \"Video Mode\" on the previous screen.", SS_LEFT, 9, 235,
     266, 8},
};

// Builds one template around an array of rows. N is deduced from the array, so the stored count
// cannot disagree with the rows. Arrays of different lengths all give the same DLGTEMPLATE type,
// which therefore refers to the rows instead of holding them; they must outlive it, as the
// namespace-scope arrays above do.
template <size_t N>
constexpr DLGTEMPLATE dialog(DWORD style, short x, short y, short cx, short cy, LPCSTR caption, LPCSTR font,
                             const DLGITEMTEMPLATE (&items)[N]) {
    // The count travels beside the rows because a pointer to them no longer knows their number:
    // kGetPassword gives 5, kInvalidPassword 3 and kChangePassword 9.
    return DLGTEMPLATE{style, x, y, cx, cy, caption, font, 8, static_cast<int>(N), items};
}

// The tables below pick these entries by position, 0 to 3 by number and 4 and 5 by name. Add new
// dialogs at the end, or every later index has to change.
const DLGTEMPLATE kDialogs[] = {
    dialog(kBordered, 250, 175, 174, 80, "", "MS Sans Serif", kGetPassword),
    dialog(kBordered, 32, 50, 158, 29, "", "MS Sans Serif", kInvalidPassword),
    dialog(kModal, 8, 16, 174, 79, "Change Password", "MS Sans Serif", kChangePassword),
    dialog(kModal | WS_VISIBLE, 34, 32, 256, 240, "Diamondix Screen Saver Setup", "Helv", kSetup),
    dialog(kModal | WS_VISIBLE, 10, 27, 192, 173, "Diamondix Screen Saver", "System", kAbout),
    dialog(kModal | WS_VISIBLE, 0, 0, 311, 246, "Diamondix Screen Saver Help", "MS Sans Serif", kHelp),
};

// The positions do not follow the numbers in ids.h: 2001 is entry 0, 2002 entry 1, 2000 entry 2
// and 2003 entry 3. The size covers the DLGTEMPLATE alone, not the rows it refers to.
const RESOURCEENTRY kById[] = {
    {5, DLG_GETPASSWORD, &kDialogs[0], sizeof(DLGTEMPLATE)},
    {5, DLG_INVALIDPASSWORD, &kDialogs[1], sizeof(DLGTEMPLATE)},
    {5, DLG_CHANGEPASSWORD, &kDialogs[2], sizeof(DLGTEMPLATE)},
    {5, DLG_SCRNSAVECONFIGURE, &kDialogs[3], sizeof(DLGTEMPLATE)},
};
// These keys are strings, hence the separate table. DLG_ABOUT and DLG_HELP read the same as two
// button captions in kSetup but are not tied to them, so a caption can change without touching the
// key.
const NAMEDRESOURCEENTRY kByName[] = {
    {5, DLG_ABOUT, &kDialogs[4], sizeof(DLGTEMPLATE)},
    {5, DLG_HELP, &kDialogs[5], sizeof(DLGTEMPLATE)},
};

// The comma expression makes both calls while the program's static objects are initialised; the
// value true only gives the variable something to hold. The tables stand above it because objects
// in one source file are initialised from top to bottom. The counts 4 and 2 are written by hand
// and must grow with the tables.
const bool registered = (RegisterResources(kById, 4), RegisterNamedResources(kByName, 2), true);

}  // namespace
