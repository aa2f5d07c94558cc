// The pet game's coin balance: loaded from the progress store before the first frame, shown in its
// text, and written back on every change. Coins are not the stealth game's cash.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class GameManagerku : public plat::Component {
public:
    static constexpr const char* coinsKey = "currentCoins";

    int currentCoins = 0;
    plat::Ref<plat::Text> currentCoinsText;
    int startCoinsAmount = 0;  // the balance of a first run

    void on_start() override;

    // Negative to spend. No lower bound here: the store never spends more than the balance.
    void AddCoins(int coins);

private:
    void ShowCoins();
};
