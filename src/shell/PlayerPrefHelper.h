// The stealth game's saved keys, straight to the store with no cache.
#pragma once

#include <string>

class PlayerPrefHelper {
public:
    PlayerPrefHelper() = delete;

    static int GetCash();
    static void SetCash(int val);
    // Adds `amount` to the cash, stopping at the int range rather than wrapping round.
    static void AddCash(int amount);
    static int GetCurrentSelectedPlayer();
    static void SetCurrentSelectedPlayer(int val);
    static int GetIsPlayerBought(int ID);
    static void SetIsPlayerBought(int ID);
    // 1 means unlocked, whatever the name says.
    static int GetIsLevelLocked(int ID);
    static void SetIsLevelLocked(int ID);
    static int GetLevelStars(int ID);
    static void SetLevelStars(int ID, int Stars);
    // A level whose tour has been seen opens on its goal page.
    static bool GetTourSeen(int level);
    static void SetTourSeen(int level, bool seen);

    static std::string PlayerKey(int ID) { return "Player" + std::to_string(ID); }
    static std::string LevelKey(int ID) { return "Level" + std::to_string(ID); }
    static std::string LevelStarsKey(int ID) { return "LevelStars" + std::to_string(ID); }
    static std::string TourSeenKey(int level) { return "TourSeen" + std::to_string(level); }
};
