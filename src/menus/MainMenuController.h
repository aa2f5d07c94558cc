// The start menu's roster screen: pages through the characters, buys them with cash and chooses the
// one to play. What it decides lives in the store: "SelectedPlayer", "Player" + N, "cash"; the
// number behind both keys is the entry's position in PlayerInfo, never its ID.
#pragma once

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

struct playersInfo {
    int ID = 0;
    bool isFree = false;
    int Price = 0;
    std::string Name;
    plat::Ref<plat::SceneObject> Character;  // the model shown in the menu
};

// Which of the three action objects shows.
enum class ButtonType { Selected = 0, Select = 1, Buy = 2 };

class MainMenuController : public plat::Component {
public:
    plat::Ref<plat::Text> AvailableCashText;
    std::vector<playersInfo> PlayerInfo;  // in the order of every level's player bodies
    plat::Ref<plat::Text> CharacterNameText;
    plat::Ref<plat::SceneObject> SelectedButton;
    plat::Ref<plat::SceneObject> SelectButton;
    plat::Ref<plat::SceneObject> BuyButton;
    plat::Ref<plat::SceneObject> Flos_Walo;  // the not-enough-cash message
    plat::Ref<plat::Text> CharacterPriceText;
    // The roster's arrows: the one at an end of the roster is unusable and looks it.
    plat::Ref<plat::Button> PreviousButton, NextButton;
    plat::CustomEvents OnBuySuccessfullEvents;
    plat::CustomEvents OnBuyUnSuccessfullEvents;  // nothing fires it: a failed purchase only shows Flos_Walo
    int Selected = 0;

    // Cash text at once; the character in use one second of game time later.
    void on_start() override;

    void SetPlayer();
    void SetPlayer(int i);
    void SetAvailablePriceText();
    void NextPlayer();
    void PreviousPlayer();
    // Needs strictly more cash than the price.
    void OnClickBuyButton();
    void OnClickSelectButton();

    // How long the not-enough-cash message stays, in seconds of game time.
    static constexpr float message_seconds = 2.0f;

private:
    void SetButton(ButtonType ButtonToShow);
    void SetArrow(const plat::Ref<plat::Button>& arrow, bool usable);
    void OnBuySuccessfull();
    void OnBuyUnSuccessfull();
    void ShowInterstitial();
    plat::Sequence faqirMeaRask();

    plat::SequenceHandle message_sequence;
};
