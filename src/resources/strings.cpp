// The string table.
#include "platform/win.h"

namespace {

const STRINGENTRY kStrings[] = {
    {1000, "PWProtected"},
    {1001, "control.ini"},
    {1002, "ScreenSaver"},
    {1003, "Password"},
    {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
    {1005, "Change Password"},
    {1006, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
    {1007, "ScreenSaver.ZEPHYR"},
    {1008,
     "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and then "
     "try again."},
    {1009, "control.hlp"},
    {1010, "The new password could not be stored: %s.\n\nThe old password is still in force."},
};

const bool registered = (RegisterStrings(kStrings, sizeof(kStrings) / sizeof(kStrings[0])), true);

}  // namespace
