// An engine header that knows the game: the order check must refuse it.
#pragma once
#include "platform/object.h"
#include "shell/SoundManager.h"
