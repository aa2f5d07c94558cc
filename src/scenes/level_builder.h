// The builder of the fifteen stealth levels: turns a parsed level map into the scene — the
// geometry with its colliders and navigation grid, the player, guards and items, the cameras, and
// the HUD wired to the level's hubs (canvasmanager, and GameManager with its Timer where the map
// names it). Every win goes through canvasmanager.Win, so it unlocks the next level and rates it.
// Each part has a builder of its own (level_context.h lists them, in the order they run).
//
// Object paths the scene keeps stable (tests and `tiptoe sim` scripts press and read them):
//   Canvas/Gameplay                         the in-play panel: canvasmanager.gameplayPanel,
//                                           GameManager.Canvas_Buttons and the intro's CanvasInputs
//   Canvas/Gameplay/TouchArea               the look drag (Touch)
//   Canvas/Gameplay/Stick                   the on-screen stick (FixedJoystick; WASD on desktop)
//   Canvas/Gameplay/Interact                interact (key E), usable at an interactable
//   Canvas/Gameplay/Hide                    into / out of the box (space)
//   Canvas/Gameplay/Aim, .../Shoot          shown once the gun is taken / while aiming
//   Canvas/Gameplay/Pause                   opens the pause panel (Escape, a pad's Start)
//   Canvas/Gameplay/LevelNumber             "Level N"
//   Canvas/Gameplay/Timer                   canvasmanager's seconds
//   Canvas/Gameplay/Clock/Minutes, Seconds  the Timer of event-hub levels
//   Canvas/Gameplay/ButelIcon, .../Crosshair
//   Canvas/Hint, Canvas/Hint/Text           the hint line (GuidelineUi)
//   Canvas/Intro/Text                       the intro's text panel: View1..n, Next, Skip
//   Canvas/WinPanel                         Stars/Star1..3, Cash, Next, Retry, Levels, Home
//   Canvas/FailPanel                        Retry, Levels, Home
//   Canvas/PausePanel                       "Paused": Resume, Retry, Settings, Levels, Home, Shop, RemoveAds
//   Canvas/SettingsPanel                    RunSpeed, LookSpeed, the switches, Close (back to the pause)
//   Canvas/ShopPanel/Close, Canvas/RemoveAdsPanel/Close   back to the pause
//   Canvas/Fade                             the opening fade (levels with a fade)
//   Player, Player/Box, Player/Gun, Guard1.., Pursuer, Butel_a.., Target_A.., Exit1.., Hint_1..,
//   GunPickup, Bottle1.., Main Camera, PlayCamera, AimCamera, IntroCam1..
#pragma once

#include "scenes/level_map.h"

namespace scenes {

// Builds `map` into the scene being built (call inside the scene's builder).
void build_level_scene(const LevelMap& map);

}  // namespace scenes
