// Every sound the game plays, made in code: no sound files to ship.
// Each maker is deterministic and returns mono 44100 Hz samples in -1..1; one-shots start and end
// at silence, the two loops ("menu", "water") join seamlessly end to start.
#pragma once

#include <string_view>

#include "platform/audio/audio.h"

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

// --- Loops ------------------------------------------------------------------------------------------
ClipData menu_tune();      // eight bars at 140 beats a minute, silent at both ends of the loop
ClipData running_water();  // filtered noise and bubbles, periodic over its length

// The cached clip for a game name: "click", "collect_cube", "menu", "footstep", "box", "eat",
// "water", "shot", "buy", "win", "fail", "whoosh". Null for any other name.
// Each clip is made on first request and shared afterwards; safe from any thread.
AudioClip clip_by_name(std::string_view name);

}  // namespace plat::synth
