// The page's side of the web backend (web_library.js), as C functions.
#pragma once

extern "C" {
// --- Progress store (localStorage)
// Parses the entry under `key`: the number of usable values, or -1 when storage cannot be read.
int tiptoe_store_load(const char* key);
// 0 when the last load was clean, 1 when the entry or some values were damaged (and logged).
int tiptoe_store_load_status();
int tiptoe_store_key_length(int index);  // UTF-8 bytes
void tiptoe_store_key(int index, char* out, int size);
int tiptoe_store_value(int index);
void tiptoe_store_begin();
void tiptoe_store_put(const char* key, int value);
// Writes what was put since begin: 0 saved, 1 storage full, 2 storage not available.
int tiptoe_store_commit(const char* key);
void tiptoe_ask_persistent_storage();

// --- Device
void tiptoe_vibrate(int ms);
int tiptoe_open_url(const char* url);  // in a new tab; 0 when refused
void tiptoe_exit_fullscreen();

// --- Page
void tiptoe_first_frame();  // the page may take its loading screen away
// The page's env(safe-area-inset-*) in CSS pixels: left, right, bottom, top.
void tiptoe_safe_area(float* out4);
// The page's main pointer is a finger: 1, else 0.
int tiptoe_touch_screen();

// --- Gamepad (the Gamepad API)
// The first connected pad into out[21]: 15 buttons (0/1, the engine's order), the left stick's x
// and y, the right stick's x and y (y down, as the browser gives them), the left and right
// triggers (0..1). Returns 1 when a pad is connected, else 0.
int tiptoe_read_gamepad(float* out);
}
