// Resource numbers: the string table, the dialog templates and their controls, the saver's icon
// and the show's pictures.
#pragma once

// The string table.
#define IDS_ISPASSWORD 1000
#define IDS_INIFILE 1001
#define IDS_SCREENSAVER 1002
#define IDS_PASSWORD 1003
#define IDS_DIFFERENTPW 1004
#define IDS_CHANGEPW 1005
#define IDS_BADOLDPW 1006
#define IDS_APPNAME 1007
#define IDS_NOHELPMEMORY 1008
#define IDS_HELPFILE 1009
#define IDS_NOTSTOREDPW 1010  // a new password that could not be stored; it takes the reason

// Dialog templates by number.
#define DLG_CHANGEPASSWORD 2000
#define DLG_GETPASSWORD 2001
#define DLG_INVALIDPASSWORD 2002
#define DLG_SCRNSAVECONFIGURE 2003
// Dialog templates by name.
#define DLG_ABOUT "About..."
#define DLG_HELP "Help"

// Controls of the password dialogs.
#define ID_OLDPWLABEL 100
#define ID_NEWPWLABEL 101
#define ID_RETYPEPWLABEL 102
#define ID_PROMPTPWLABEL 103
#define ID_OLDPW 104
#define ID_NEWPW 105
#define ID_RETYPEPW 106
#define ID_PROMPTPW 107
#define ID_INVALIDICON 108
#define ID_PWHELP 109

// Controls of the setup dialog.
#define ID_SPEED 201
#define ID_EFFECTSSPEED 202
#define ID_SPLATS 204
#define ID_PAUSE 205
#define ID_PASSWORDPROTECTED 208
#define ID_SETPASSWORD 209
#define ID_HELP 210
#define ID_ABOUT 211
#define ID_VIDEOMODE 212
#define ID_OPPONENT 213
#define ID_CIRRUS 299

// The saver window's icon.
#define IDI_SCREENSAVER 100

// The show's pictures: picture n (1 to 15) of a set is the set's base + n, and its mask is
// IDB_MASKS + n in either set.
#define IDB_PICTURES_256 1100
#define IDB_PICTURES_16 1130
#define IDB_MASKS 1160
// The picture that brings the show's palette, loaded as picture 99 of the 256-colour set.
#define IDB_PALETTE 1199
