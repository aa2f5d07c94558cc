// One builder per scene: creates its objects, sets every scene-data field and wires references,
// event lists and buttons.
#pragma once

namespace scenes {
void build_splash();
void build_start_menu();
void build_levels_menu();
void build_level(int number);
void build_pet_menu();
void build_pet_house();
}  // namespace scenes
