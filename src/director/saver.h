// The show director in one include: its state and every part of the show, as the saver window's
// procedure drives them on every tick.
#pragma once

#include "choices.h"
#include "director.h"
#include "moving.h"
#include "random.h"
#include "scoreboard.h"
#include "splat.h"
#include "state.h"
#include "stationary.h"
#include "trace.h"
