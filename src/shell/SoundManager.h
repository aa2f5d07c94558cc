// Named sounds that outlive scene changes; the first manager made is kept, later copies remove
// themselves. "collect_cube" climbs in pitch while it is played in quick succession.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/source.h"
#include "platform/object.h"

struct Sounds {
    std::string name;
    float volume = 1.0f;
    plat::AudioClip clip;
    float pitch = 1.0f;
    plat::AudioSource* audio = nullptr;  // made at set-up
    bool loop = false;                   // music keeps playing until stopped
};

class SoundManager : public plat::Component {
public:
    static plat::Ref<SoundManager> instance;

    std::vector<Sounds> sounds;
    bool adIsplay = false;
    float timer = 0;
    bool still_pitch = false;

    void on_create() override;
    void on_frame() override;

    void Play(const std::string& name);
    void sPlay(const std::string& name, float pitch);
    void stop(const std::string& name);

    Sounds* find(const std::string& name);
};
