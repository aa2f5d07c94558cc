/*
 * Drives the roster screen around one index, Selected: SetPlayer(int) redraws the models, texts,
 * action button and arrows from that index and the store. Paging, selecting and buying each end in
 * that method. Buying and selecting write the store first, because the redraw reads the character
 * in use and the bought flags back from it. PlayerInfo must be filled before the delayed call of
 * on_start, or nothing is drawn.
 */
#include "menus/MainMenuController.h"

#include "ads/NetworkAdsScript.h"
#include "platform/engine.h"
#include "shell/PlayerPrefHelper.h"

namespace {
void set_shown(const plat::Ref<plat::SceneObject>& o, bool shown) {
    if (o) o->set_active(shown);
}
}  // namespace

void MainMenuController::on_start() {
    SetAvailablePriceText();
    // Until this runs Selected keeps its initial 0; the call then moves the view to the stored
    // character.
    call_after(1.0f, [this] { SetPlayer(); });
}

void MainMenuController::SetPlayer() { SetPlayer(PlayerPrefHelper::GetCurrentSelectedPlayer()); }

void MainMenuController::SetPlayer(int i) {
    if (PlayerInfo.empty()) {
        plat::log_error("[menus] MainMenuController.SetPlayer: the roster is empty");
        return;
    }
    if (i < 0 || i >= int(PlayerInfo.size())) {
        // A damaged or outdated store: show the first character so the screen stays usable.
        plat::log_error("[menus] MainMenuController.SetPlayer: no roster entry " + std::to_string(i) + " of " +
                        std::to_string(PlayerInfo.size()) + "; showing entry 0");
        i = 0;
    }
    Selected = i;
    // Hide every model before showing one, so a model shared by two entries still ends up visible.
    for (auto& p : PlayerInfo) set_shown(p.Character, false);
    const playersInfo& entry = PlayerInfo[size_t(i)];
    set_shown(entry.Character, true);
    if (CharacterNameText) CharacterNameText->text = entry.Name;
    if (CharacterPriceText) CharacterPriceText->text = std::to_string(entry.Price);
    // The character in use is tested first, so it shows as Selected whether or not it is free or
    // bought. With entry 0 in use, a free entry 2 gets Select and an unbought, priced entry 1 gets
    // Buy.
    if (i == PlayerPrefHelper::GetCurrentSelectedPlayer()) SetButton(ButtonType::Selected);
    else if (PlayerPrefHelper::GetIsPlayerBought(i) == 1 || entry.isFree) SetButton(ButtonType::Select);
    else SetButton(ButtonType::Buy);
    SetAvailablePriceText();
    SetArrow(PreviousButton, i > 0);
    SetArrow(NextButton, i < int(PlayerInfo.size()) - 1);
}

void MainMenuController::SetArrow(const plat::Ref<plat::Button>& arrow, bool usable) {
    if (!arrow) return;
    arrow->interactable = usable;
    // The button's plate dims by itself; its drawn arrow fades with it.
    for (plat::SceneObject* child : arrow->object().children())
        if (auto* img = child->get_component<plat::Image>()) img->color.w = usable ? 1.0f : 0.3f;
}

void MainMenuController::SetAvailablePriceText() {
    if (AvailableCashText) AvailableCashText->text = std::to_string(PlayerPrefHelper::GetCash());
}

void MainMenuController::SetButton(ButtonType ButtonToShow) {
    switch (ButtonToShow) {
    case ButtonType::Selected:
    case ButtonType::Select:
    case ButtonType::Buy:
        set_shown(SelectedButton, ButtonToShow == ButtonType::Selected);
        set_shown(SelectButton, ButtonToShow == ButtonType::Select);
        set_shown(BuyButton, ButtonToShow == ButtonType::Buy);
        break;
    }
}

void MainMenuController::NextPlayer() {
    // The cast keeps an empty roster harmless: 0 < -1 is false, whereas an unsigned size minus one
    // would wrap to a huge number.
    if (Selected < int(PlayerInfo.size()) - 1) SetPlayer(Selected + 1);
}

void MainMenuController::PreviousPlayer() {
    if (Selected > 0) SetPlayer(Selected - 1);
}

void MainMenuController::OnClickBuyButton() {
    plat::log_info("OnClickBuyButton");
    if (Selected < 0 || Selected >= int(PlayerInfo.size())) {
        plat::log_error("[menus] MainMenuController.OnClickBuyButton: no roster entry " + std::to_string(Selected));
        return;
    }
    int price = PlayerInfo[size_t(Selected)].Price;
    int cash = PlayerPrefHelper::GetCash();
    // Equal amounts are refused: at a price of 100, cash of 100 shows the message, while 101 buys
    // and leaves 1.
    if (price >= cash) {
        plat::log_info("Fa9ir m3a rask");
        // Each failure shows the message for the full time again.
        stop_sequence(message_sequence);
        message_sequence = start_sequence(faqirMeaRask(), "faqirMeaRask");
        return;
    }
    plat::log_info(std::to_string(Selected));
    plat::log_info("OnBuySuccessfull");
    PlayerPrefHelper::SetCash(PlayerPrefHelper::GetCash() - price);
    // A bought character is also put in use, so the redraw shows Selected rather than Select.
    PlayerPrefHelper::SetCurrentSelectedPlayer(Selected);
    PlayerPrefHelper::SetIsPlayerBought(Selected);
    OnBuySuccessfull();
    plat::log_info("Buy Sucee");
    ShowInterstitial();
}

void MainMenuController::OnClickSelectButton() {
    PlayerPrefHelper::SetCurrentSelectedPlayer(Selected);
    SetPlayer(Selected);
}

void MainMenuController::OnBuySuccessfull() {
    // Redrawn before the event fires, so listeners find the screen already up to date.
    SetPlayer(Selected);
    OnBuySuccessfullEvents.fire();
    ShowInterstitial();
}

void MainMenuController::OnBuyUnSuccessfull() { OnBuyUnSuccessfullEvents.fire(); }

void MainMenuController::ShowInterstitial() {
    if (NetworkAdsScript::_instance) NetworkAdsScript::_instance->ShowInterstitial();
    else plat::log_error("[menus] MainMenuController: no NetworkAdsScript for the purchase's interstitial");
}

plat::Sequence MainMenuController::faqirMeaRask() {
    set_shown(Flos_Walo, true);
    co_await plat::wait_seconds(message_seconds);
    set_shown(Flos_Walo, false);
}
