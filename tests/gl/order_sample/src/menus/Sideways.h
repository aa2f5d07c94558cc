// Menus and the pet game stand side by side: neither may include the other.
#pragma once
#include "shell/PlayerPrefHelper.h"
#include "pet/TreatGame.h"
