// The platform API that program code uses: windows, messages, drawing, resources, profiles, clocks.
#pragma once

#include "platform/win/base.h"
#include "platform/win/gdi.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"
#include "platform/win/zephyr.h"
