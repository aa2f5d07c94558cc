// Every sound the game plays, made in code: no sound files to ship.
// Each maker is deterministic and returns mono 44100 Hz samples in -1..1; one-shots start and end
// at silence, the two loops ("menu", "water") join seamlessly end to start. The game asks for clips
// by name and gets them before they are made: the ClipBaker (baker.h) makes them off the first frame.
#pragma once

#include <string_view>

#include "platform/audio/audio.h"
#include "platform/audio/baker.h"

namespace plat::synth {

constexpr int sample_rate = 44100;

// --- One-shots --------------------------------------------------------------------------------------
ClipData ui_click();        // a soft tick for buttons
ClipData collect();         // a bright 0.12 s blip; the game raises it by playback pitch
ClipData footstep();        // a soft heel-and-toe pat
ClipData box_thud();        // a cardboard box set down
ClipData eating();          // three crunchy bites
ClipData shot();            // a muffled bang
ClipData purchase_chime();  // two bright bell notes
ClipData win_jingle();      // a rising arpeggio into a held chord
ClipData fail_sting();      // a drooping four-note "wah"
ClipData whoosh();          // a swept breath of air
ClipData bottle_down();     // a bottle set on its stand: a soft knock and a glassy ring
ClipData glass_smash();     // a bottle hit by a shot: a crack and falling shards
ClipData chase_alert();     // a guard sets off after the player: two sharp rising stabs
ClipData star_chime(int n); // the win panel's star n (1 to 3) lighting: a bell, higher for each star

// --- Loops ------------------------------------------------------------------------------------------
ClipData menu_tune();      // eight bars at 140 beats a minute, silent at both ends of the loop
ClipData running_water();  // filtered noise and bubbles, periodic over its length

// How to make the clip of a game name a step at a time (each step a millisecond or so); a recipe with
// an empty name for an unknown one.
ClipRecipe recipe_by_name(std::string_view name);

// The shared clip for a game name: "click", "collect_cube", "menu" (music; the rest are sounds),
// "footstep", "box", "eat", "water", "shot", "buy", "win", "fail", "whoosh", "place", "smash",
// "alert", "star1", "star2", "star3". Null for any other name. The first request hands the recipe to the shared ClipBaker and
// returns the clip not yet ready; safe from any thread.
AudioClip clip_by_name(std::string_view name);
// The same clip, made now on this thread if it was not ready (tests and tools).
AudioClip clip_now(std::string_view name);

}  // namespace plat::synth
