// The pet house's overlay: the foam under every control, the top bar with the room tabs, the
// controls of every room and of each room, the store behind the fridge and the office's treat game.
#include <cmath>
#include <string>

#include "pet/MyAdsManager.h"
#include "pet/PlayerManager.h"
#include "pet/StoreManager.h"
#include "pet/TreatGame.h"
#include "platform/anim/animator.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/pet_house_context.h"
#include "scenes/pet_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {
// A stream of drops under a shower head: each runs one step further along `step` and shrinks,
// the last gives way to a new one at `from`, so the water keeps falling while it is shown.
struct Stream : Component {
    static constexpr int kDrops = 3;
    vec2 from{0, 0}, step{0, -40};
    float speed = 3;  // steps per second of game time
    float run = 0;    // 0..1 of the way to the next step
    void on_frame() override {
        run = std::fmod(run + time().delta * speed, 1.0f);
        int k = 0;
        for (SceneObject* drop : object().children()) {
            const float along = float(k++) + run;
            auto* r = drop->get_component<RectWidget>();
            r->anchored_position = from + along * step;
            r->size_delta = vec2(32 - 5 * along);
        }
    }
};

// White on the lit room tab reads at 4.5:1 or more.
constexpr vec4 kLitTab{0.62f, 0.3f, 0.04f, 1};

// A room tab: the shorter way round the ring, one SwitchRight or SwitchLeft at a time. A room that
// is none of the four (a fault of the scene) is left alone.
void go_to_room(PlayerManager& pm, int target) {
    const std::string ring[4] = {"office", "kitchen", "shower", "bedroom"};
    int here = -1;
    for (int i = 0; i < 4; ++i)
        if (pm.currentRoom == ring[i]) here = i;
    if (here < 0) return;
    int right = (target - here + 4) % 4;
    if (right == 3) pm.SwitchLeft();
    else
        for (int i = 0; i < right; ++i) pm.SwitchRight();
}

// The office's mini-game over the room: a veil that takes the finger (the room's buttons wait
// under it), the score and the clock, the treats, and the result with its coins.
TreatGame* make_treat_game(SceneObject* canvas, SceneObject* pet, SceneObject* mouth, Animator* petAnimator,
                            GameManagerku* coins) {
    SceneObject* root = engine().create_object("TreatGame", canvas);
    root->add_component<RectWidget>()->stretch();
    auto* game = root->add_component<TreatGame>();
    SceneObject* veil = image(root, "Field", kCenter, {0, 0}, {0, 0}, {0.1f, 0.05f, 0.15f, 0.35f});
    veil->get_component<RectWidget>()->stretch();
    auto* area = veil->add_component<PointerArea>();
    area->down.push_back([game](const PointerEvent& e) { game->FollowFinger(e.position); });
    area->drag.push_back([game](const PointerEvent& e) { game->FollowFinger(e.position); });
    for (int i = 0; i < 8; ++i) {
        SceneObject* t = image(veil, "Treat" + std::to_string(i), kBottomLeft, {0, 0}, {120, 120},
                               {1.0f, 0.55f, 0.75f, 1}, "heart");
        t->get_component<Image>()->raycast_target = false;
        t->set_active(false);
        game->treats.push_back(t->get_component<RectWidget>());
    }
    SceneObject* top = image(root, "Top", kTop, {0, -75}, {760, 110}, Style::panel);
    top->get_component<Image>()->corner_px = 40;
    top->get_component<Image>()->raycast_target = false;
    text(top, "ScoreLabel", "Treats", kLeft, {110, 0}, {200, 80}, 44);
    game->scoreText = text(top, "Score", "0", kLeft, {270, 0}, {120, 90}, 64);
    text(top, "TimeLabel", "Time", kRight, {-250, 0}, {160, 80}, 44);
    game->timeText = text(top, "Time", "30", kRight, {-100, 0}, {120, 90}, 64);
    text(root, "Hint", "Drag the pet under the treats", kBottom, {0, 70}, {1200, 70}, 44)->raycast_target = false;

    // Short enough to stay under the score on a 21:9 phone; the best score's line stands clear above
    // the two buttons.
    SceneObject* result = image(root, "Result", kCenter, {0, 0}, {860, 700}, {0.2f, 0.12f, 0.3f, 0.97f});
    result->get_component<Image>()->corner_px = 30;
    text(result, "Title", "Time's up!", kTop, {0, -70}, {800, 100}, 72);
    game->resultText = text(result, "Caught", "", kTop, {0, -165}, {800, 80}, 52);
    // The coins won, after the coin's picture.
    game->coinsText = text(result, "Coins", "", kTop, {130, -240}, {400, 80}, 52);
    game->coinsText->align = 0;
    image(result, "CoinIcon", kTop, {-115, -240}, {60, 60}, {1, 0.8f, 0.2f, 1}, "coin")
        ->get_component<Image>()->raycast_target = false;
    game->bestText = text(result, "Best", "", kTop, {0, -310}, {800, 70}, 44);
    Button* twice = button(result, "Double", "Double with a video", kBottom, {0, 275}, {620, Style::touch},
                           [game] { game->DoubleWithVideo(); }, 40);
    button(result, "Collect", "Collect", kBottom, {0, 95}, {360, Style::touch}, [game] { game->Collect(); });
    result->set_active(false);
    root->set_active(false);

    game->player = pet;
    game->playerMouth = mouth;
    game->playerAnimator = petAnimator;
    game->gameManager = coins;
    game->panel = root;
    game->field = veil->get_component<RectWidget>();
    game->resultPanel = result;
    game->doubleButton = &twice->object();
    return game;
}
}  // namespace

void build_pet_overlay(PetHouseContext& ctx) {
    ctx.canvas = make_canvas("Canvas");

    // Foam sits over the pet and under every control.
    ctx.foam = group(ctx.canvas, "Foam");
    SceneObject* templates = group(ctx.canvas, "Templates");
    templates->set_active(false);
    ctx.foamBlob = image(templates, "FoamBlob", kBottomLeft, {0, 0}, {110, 110}, {1, 1, 1, 0.92f}, "circle");
    ctx.foamBlob->get_component<Image>()->raycast_target = false;
}

// One row of thumb-sized controls: coins, the rewarded video, the room tabs, the way back.
void build_pet_top_bar(PetHouseContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    MyAdsManager* ads = ctx.ads;
    ScriptManagerku* scripts = ctx.scripts;
    PlayerManager* pm = ctx.pm;
    const float barY = -95, h = Style::touch;
    // Narrow enough that the row fits a 4:3 screen's 1670 units: coins 40-280, +50 310-500, the tabs
    // 530-1380 about the middle of what is left, Back the last 260.
    SceneObject* coinsPanel = image(canvas, "CoinsPanel", kTopLeft, {160, barY}, {240, h}, Style::panel);
    coinsPanel->get_component<Image>()->corner_px = 50;
    image(coinsPanel, "Icon", kLeft, {55, 0}, {70, 70}, {1, 0.8f, 0.2f, 1}, "coin");
    // Named: the pet's coins are not the stealth game's cash.
    ctx.coinsText = text(coinsPanel, "Coins", "0", kCenter, {40, 14}, {150, 80}, 56);
    text(coinsPanel, "Name", "coins", kCenter, {40, -42}, {150, 44}, 30);
    // A video for coins: the coin's picture on it, as on the balance.
    ctx.freeCoins = button(canvas, "FreeCoins", "+50", kTopLeft, {405, barY}, {190, h},
                           [ads] { ads->ShowRewardedVideo(); }, 50);
    label_of(ctx.freeCoins)->object().get_component<RectWidget>()->anchored_position = {28, 0};
    image(&ctx.freeCoins->object(), "Icon", kLeft, {36, 0}, {44, 44}, {1, 0.8f, 0.2f, 1}, "coin")
        ->get_component<Image>()->raycast_target = false;
    ctx.back = back_on_b(button(canvas, "Back", "Back", kTopRight, {-150, barY}, {220, h},
                                [scripts] { scripts->pindah("018_Pet_Menu"); }));

    // The room tabs: a tap walks the ring through the same switches as the arrows, so every rule of
    // a room change holds. The current room's tab is lit (its indicator image is enabled).
    const float tabW = 180, tabPitch = tabW + Style::touch_gap;
    ctx.rooms = image(canvas, "Rooms", kTop, {120, barY}, {4 * tabPitch + 10, h + 20}, Style::panel);
    ctx.rooms->get_component<Image>()->corner_px = 50;
    const char* roomNames[4] = {"Office", "Kitchen", "Shower", "Bedroom"};
    SceneObject** indicators = ctx.indicators;
    for (int i = 0; i < 4; ++i) {
        vec2 at{(i - 1.5f) * tabPitch, 0};
        Button* tab = button(ctx.rooms, roomNames[i], "", kCenter, at, {tabW, h}, [pm, i] { go_to_room(*pm, i); });
        Image* plate = tab->get_component<Image>();
        plate->color = {1, 1, 1, 0.15f};
        plate->corner_px = 38;
        indicators[i] = image(&tab->object(), "Lit", kCenter, {0, 0}, {tabW, h}, kLitTab);
        indicators[i]->get_component<Image>()->corner_px = 38;
        indicators[i]->get_component<Image>()->raycast_target = false;
        indicators[i]->get_component<Image>()->set_enabled(i == 0);
        text(&tab->object(), "Name", roomNames[i], kCenter, {0, 0}, {tabW, h}, 26)->color = Style::text;
    }
}

// The arrows and the record button, in every room; the office's mini-game button.
void build_pet_room_controls(PetHouseContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    PlayerManager* pm = ctx.pm;
    const float h = Style::touch;
    // Above the kitchen's food display, never under it.
    ctx.left = button(canvas, "Left", "<", kLeft, {110, 140}, {150, 170}, [pm] { pm->SwitchLeft(); });
    ctx.right = button(canvas, "Right", ">", kRight, {-110, 140}, {150, 170}, [pm] { pm->SwitchRight(); });

    // Wide enough for its longest caption ("Recording…") beside the dot at either text size; "No
    // microphone" takes two lines.
    ctx.record = button(canvas, "Record", "Record", kBottomRight, {-210, 105}, {380, h}, [pm] { pm->Record(); });
    ctx.recordCaption = label_of(ctx.record);
    ctx.recordCaption->font_size = 40;
    ctx.recordCaption->object().get_component<RectWidget>()->anchored_position = {30, 0};
    ctx.recordIcon = image(&ctx.record->object(), "Icon", kLeft, {38, 0}, {44, 44}, {0.2f, 0.5f, 0.9f, 1}, "circle");
    ctx.recordIcon->get_component<Image>()->raycast_target = false;
    // Above Record, and part of it: it hides wherever Record does.
    ctx.playAgain = button(&ctx.record->object(), "PlayAgain", "Play again", kTop, {0, Style::touch_gap + h / 2},
                           {320, h}, [pm] { pm->PlayAgain(); }, 38);
    ctx.playAgain->object().set_active(false);

    ctx.minigame = button(canvas, "MiniGame", "Play", kBottom, {0, 105}, {340, h}, [pm] { pm->MiniGameku(); });
}

// The owned food and the fridge button.
void build_pet_kitchen_ui(PetHouseContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    StoreManager* store = ctx.store;
    PlayerManager* pm = ctx.pm;
    const float h = Style::touch;
    ctx.products = image(canvas, "Products", kBottomLeft, {320, 230}, {560, 400}, Style::panel);
    ctx.products->get_component<Image>()->corner_px = 30;
    ctx.kitchenBar = bar(ctx.products, "FoodBar", kTop, {115, -45}, {290, 34}, {0.4f, 0.85f, 0.35f, 1}, "Food", "apple");
    ctx.storeText = text(ctx.products, "Empty", "Buy food in the fridge", kCenter, {0, 0}, {460, 120}, 38);
    ctx.selected = group(ctx.products, "Selected");
    ctx.productMiddle = point(ctx.selected, "Middle", kCenter, {0, 10});
    ctx.maxRight = point(ctx.selected, "MaxRight", kCenter, {110, 10});
    ctx.food = image(ctx.selected, "Food", kCenter, {0, 10}, {170, 170}, {1, 1, 1, 1});
    ctx.food->get_component<Image>()->raycast_target = false;
    ctx.foodName = text(ctx.selected, "Name", "", kBottom, {0, 50}, {460, 70}, 40);
    // Outside the grab square (half-size 110 about the middle).
    auto* previous = button(ctx.selected, "Previous", "<", kCenter, {-195, 10}, {h, h});
    auto* next = button(ctx.selected, "Next", ">", kCenter, {195, 10}, {h, h});
    previous->on_click.add_scene_listener([store] { store->PreviousProduct(); });
    next->on_click.add_scene_listener([store] { store->NextProduct(); });
    ctx.selected->set_active(false);  // in the place of "Buy food in the fridge" once food is owned
    ctx.products->set_active(false);
    ctx.openFridge = button(canvas, "OpenFridge", "Fridge", kBottomRight, {-590, 105}, {280, h},
                            [pm] { pm->OpenFridge(); });
    ctx.openFridge->object().set_active(false);
}

// Soap and water at the bottom, the progress at the top.
void build_pet_shower_ui(PetHouseContext& ctx) {
    ctx.showerUI = group(ctx.canvas, "ShowerUI");
    // Clear of the room tabs above it.
    ctx.showerProgress =
        bar(ctx.showerUI, "Progress", kTop, {100, -245}, {640, 44}, {0.35f, 0.75f, 1, 1}, "Clean", "drop");
    ctx.soapMiddle = point(ctx.showerUI, "SoapMiddle", kBottom, {-220, 150});
    ctx.waterMiddle = point(ctx.showerUI, "WaterMiddle", kBottom, {220, 150});
    ctx.soap = image(ctx.showerUI, "Soap", kBottom, {-220, 150}, {180, 180}, {1, 1, 1, 1}, "soap");
    ctx.water = image(ctx.showerUI, "Water", kBottom, {220, 150}, {180, 180}, {1, 1, 1, 1}, "shower_head");
    ctx.soap->get_component<Image>()->raycast_target = false;
    ctx.water->get_component<Image>()->raycast_target = false;
    // Two streams of drops out of the head's face, down and to the left of the finger.
    SceneObject** sprays = ctx.sprays;
    for (int i = 0; i < 2; ++i) {
        sprays[i] = group(ctx.water, "Spray" + std::to_string(i + 1));
        auto* stream = sprays[i]->add_component<Stream>();
        // Out of the face (its middle at (-36, 5), looking along (-0.52, -0.85)), a third of the way
        // in from either end.
        stream->step = {-20, -32};
        stream->from = vec2(-36, 5) + (i == 0 ? -27.0f : 27.0f) * vec2(0.85f, -0.52f) + 0.4f * stream->step;
        stream->speed = 3.0f + 0.7f * i;
        for (int k = 0; k < Stream::kDrops; ++k)
            image(sprays[i], "Drop" + std::to_string(k), kCenter, stream->from, {30, 30}, {0.25f, 0.55f, 1, 1}, "drop")
                ->get_component<Image>()->raycast_target = false;
        sprays[i]->set_active(false);
    }
    ctx.showerUI->set_active(false);
}

// The sleep button with its bar.
void build_pet_bedroom_ui(PetHouseContext& ctx) {
    PlayerManager* pm = ctx.pm;
    ctx.sleep = button(ctx.canvas, "Sleep", "Sleep", kBottom, {0, 105}, {340, Style::touch}, [pm] { pm->Sleep(); });
    ctx.sleepBar =
        bar(&ctx.sleep->object(), "SleepBar", kCenter, {100, 130}, {520, 40}, {0.55f, 0.5f, 1, 1}, "Rest", "moon");
    ctx.sleep->object().set_active(false);
}

// The store behind the fridge, and the get-coins panel over it.
void build_pet_store_ui(PetHouseContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    StoreManager* store = ctx.store;
    MyAdsManager* ads = ctx.ads;
    PlayerManager* pm = ctx.pm;
    const float h = Style::touch;
    // Under the top bar even on a 21:9 phone, whose canvas is about 940 units tall.
    const vec2 storeAt{0, -80}, storeSize{1100, 680};
    ctx.storeUI = image(canvas, "Store", kCenter, storeAt, storeSize, {0.12f, 0.16f, 0.26f, 0.95f});
    ctx.storeUI->get_component<Image>()->corner_px = 30;
    text(ctx.storeUI, "Title", "Food store", kTop, {0, -60}, {800, 100}, 64);
    const std::pair<const char*, int> catalogue[] = {{"Apple", 10}, {"Cake", 25}, {"Fish", 40}};
    const char* pictures[] = {"apple", "cake", "fish"};
    for (int i = 0; i < 3; ++i) {
        store->productsName.push_back(catalogue[i].first);
        store->productsPrices.push_back(catalogue[i].second);
        store->productsImage.push_back(pictures[i]);
        vec2 at{-340.0f + 340.0f * i, 0};
        image(ctx.storeUI, std::string("Picture") + std::to_string(i), kCenter, at + vec2(0, 120), {150, 150},
              {1, 1, 1, 1}, pictures[i])
            ->get_component<Image>()->raycast_target = false;
        button(ctx.storeUI, "Buy" + std::to_string(i),
               std::string(catalogue[i].first) + "\n" + std::to_string(catalogue[i].second) + " coins", kCenter,
               at + vec2(0, -60), {300, h}, [store, i] { store->Buy(i); }, 36);
    }
    ctx.bought = text(ctx.storeUI, "Bought", "", kBottom, {-380, 95}, {300, 80}, 48);
    ctx.bought->color = {0.55f, 1, 0.5f, 1};
    ctx.closeFridge = back_on_b(button(ctx.storeUI, "CloseFridge", "Close", kBottom, {0, 95}, {280, h},
                                       [pm] { pm->CloseFridge(); }));
    ctx.closeFridge->object().set_active(false);
    ctx.storeUI->set_active(false);

    // In the store's place, the whole of it: nothing of the store sticks out round the offer.
    ctx.getCoins = image(canvas, "GetCoins", kCenter, storeAt, storeSize, {0.2f, 0.12f, 0.3f, 1});
    ctx.getCoins->get_component<Image>()->corner_px = 30;
    text(ctx.getCoins, "Title", "Not enough coins", kTop, {0, -70}, {760, 90}, 56);
    button(ctx.getCoins, "Watch", "Watch a video: +50 coins", kCenter, {0, 20}, {740, h},
           [ads] { ads->ShowRewardedVideo(); }, 36);
    back_on_b(button(ctx.getCoins, "Close", "Later", kBottom, {0, 95}, {260, h}, [store] { store->CloseRewardUI(); }));
    ctx.getCoins->set_active(false);
}

// The mini-game button opens the treat game once the pet is off the camera.
void build_pet_treat_game(PetHouseContext& ctx) {
    TreatGame* treatGame = ctx.treatGame = make_treat_game(ctx.canvas, ctx.pet, ctx.mouth, ctx.petAnimator, ctx.coins);
    ctx.minigame->on_click.add_scene_listener([game = Ref<TreatGame>(treatGame)] {
        if (game) game->Open();
    });
    for (SceneObject* o : {&ctx.left->object(), &ctx.right->object(), &ctx.record->object(), &ctx.minigame->object(),
                           &ctx.freeCoins->object(), &ctx.back->object(), ctx.rooms})
        treatGame->hideWhileOpen.push_back(o);
}

}  // namespace scenes
