/*
 * Maps the game's progress onto integer keys in the store, with numbered keys for characters and
 * levels. A key never written reads as 0: no cash, character 0 selected, nothing bought, no stars,
 * tour not seen.
 */
#include "shell/PlayerPrefHelper.h"

#include <algorithm>
#include <climits>

#include "platform/engine.h"

using plat::store;

int PlayerPrefHelper::GetCash() { return store().get("cash", 0); }
void PlayerPrefHelper::SetCash(int val) { store().set("cash", val); }
void PlayerPrefHelper::AddCash(int amount) {
    // Added in a wider type so the sum cannot overflow before the clamp: 2147483000 plus 1000 ends
    // at 2147483647.
    const long long sum = (long long)GetCash() + amount;
    SetCash(int(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}
int PlayerPrefHelper::GetCurrentSelectedPlayer() { return store().get("SelectedPlayer", 0); }
void PlayerPrefHelper::SetCurrentSelectedPlayer(int val) { store().set("SelectedPlayer", val); }
int PlayerPrefHelper::GetIsPlayerBought(int ID) { return store().get(PlayerKey(ID), 0); }
void PlayerPrefHelper::SetIsPlayerBought(int ID) { store().set(PlayerKey(ID), 1); }
// A missing key gives 0, so a level stays locked until SetIsLevelLocked writes its 1.
int PlayerPrefHelper::GetIsLevelLocked(int ID) { return store().get(LevelKey(ID), 0); }
void PlayerPrefHelper::SetIsLevelLocked(int ID) { store().set(LevelKey(ID), 1); }
int PlayerPrefHelper::GetLevelStars(int ID) { return store().get(LevelStarsKey(ID), 0); }
void PlayerPrefHelper::SetLevelStars(int ID, int Stars) { store().set(LevelStarsKey(ID), Stars); }
bool PlayerPrefHelper::GetTourSeen(int level) { return store().get(TourSeenKey(level), 0) != 0; }
void PlayerPrefHelper::SetTourSeen(int level, bool seen) { store().set(TourSeenKey(level), seen ? 1 : 0); }
