// The game's settings: the three links, the ad-unit id and the house ads' frequency caps, from a
// settings file with built-in defaults. A bad line is reported and skipped; the rest still applies.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

struct Settings {
    std::string store_page_url = "https://play.example.com/store/apps/details?id=com.tiptoe.game";
    std::string privacy_menus_url = "https://tiptoe.example.com/privacy";
    std::string privacy_pet_url = "https://tiptoe.example.com/pet-privacy";
    std::string ad_unit_id = "house-interstitial-1";
    // Interstitial frequency caps, in seconds: none within the gap after a card closes, none in a
    // session's first seconds of play. 0 turns a cap off.
    float interstitial_min_gap = 45;
    float interstitial_first_after = 120;

    // Reads "key = value" lines (# comments). Returns false if the file exists but had bad lines, or
    // is not a regular file under kMaxFileBytes (then nothing of it applies).
    bool load_file(const std::string& path);
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    bool parse(const std::string& text, const std::string& source_name);
    // `$XDG_CONFIG_HOME/tiptoe/settings`, else `$HOME/.config/tiptoe/settings`; "" (with the reason
    // in `why`) when neither is an absolute path.
    static std::string default_path(std::string* why = nullptr);
};

}  // namespace plat
