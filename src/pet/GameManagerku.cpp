#include "pet/GameManagerku.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine.h"

void GameManagerku::on_start() {
    currentCoins = plat::store().get(coinsKey, startCoinsAmount);
    ShowCoins();
}

void GameManagerku::AddCoins(int coins) {
    // Saturate rather than wrap: a wrapped balance would turn a big reward into a debt.
    int64_t sum = int64_t(currentCoins) + coins;
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) sum = std::numeric_limits<int32_t>::min();
    currentCoins = int(sum);
    ShowCoins();
    plat::store().set(coinsKey, currentCoins);
}

void GameManagerku::ShowCoins() {
    if (currentCoinsText) currentCoinsText->text = std::to_string(currentCoins);
}
