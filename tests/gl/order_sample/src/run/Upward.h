// The run sits under the levels: including one goes up the order, even by a relative path. Its ad
// include goes down and must pass.
#pragma once
#include "ads/NetworkAdsScript.h"
#include "../levels/Enemy.h"
