// The string table.
#include "ids.h"
#include "platform/win.h"

namespace {

// The last row holds one %s, so whoever formats it must pass exactly one string. The short entries
// such as "PWProtected" and "control.ini" are names rather than messages, and are not for
// translation.
const STRINGENTRY kStrings[] = {
    {IDS_ISPASSWORD, "PWProtected"},
    {IDS_INIFILE, "control.ini"},
    {IDS_SCREENSAVER, "ScreenSaver"},
    {IDS_PASSWORD, "Password"},
    {IDS_DIFFERENTPW, "The values for New Password and Retype New Password do not match.\n\nTry again."},
    {IDS_CHANGEPW, "Change Password"},
    {IDS_BADOLDPW,
     "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
    {IDS_APPNAME, "ScreenSaver.ZEPHYR"},
    {IDS_NOHELPMEMORY,
     "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and then "
     "try again."},
    {IDS_HELPFILE, "control.hlp"},
    {IDS_NOTSTOREDPW, "The new password could not be stored: %s.\n\nThe old password is still in force."},
};

// Runs during static initialisation. The count comes from the array, now 11, so a new row needs no
// change here.
const bool registered = (RegisterStrings(kStrings, sizeof(kStrings) / sizeof(kStrings[0])), true);

}  // namespace
