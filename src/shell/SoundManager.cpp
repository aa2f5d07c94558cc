/*
 * Plays sounds by name through audio sources that on_create makes, one per entry in the list. Play
 * and on_frame share still_pitch and timer: the first opens a window of about a second, the second
 * closes it. Unknown names are ignored.
 */
#include "shell/SoundManager.h"

#include "platform/engine.h"

plat::Ref<SoundManager> SoundManager::instance;

void SoundManager::on_create() {
    if (instance) {
        // Returns before any sources are made, leaving the kept manager as the instance.
        plat::engine().destroy(&object());
        return;
    }
    instance = this;
    plat::engine().keep_across_loads(&object());
    for (auto& s : sounds) {
        s.audio = object().add_component<plat::AudioSource>();
        s.audio->clip = s.clip;
        s.audio->play_on_start = false;
        s.audio->volume = s.volume;
        s.audio->pitch = s.pitch;
        s.audio->loop = s.loop;
    }
}

Sounds* SoundManager::find(const std::string& name) {
    for (auto& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void SoundManager::Play(const std::string& name) {
    Sounds* s = find(name);
    if (!s || !s->audio) return;
    if (still_pitch) {
        // Each repeat inside the window restarts it and adds 0.01, so three quick plays sound at
        // 1.00, 1.01 and 1.02. Other sounds leave timer and pitch alone.
        if (name == "collect_cube") {
            timer = 0;
            s->audio->pitch += 0.01f;
        }
        s->audio->play();
        return;
    }
    if (name == "collect_cube") {
        s->audio->pitch = 1.0f;
        still_pitch = true;
    }
    s->audio->play();
}

void SoundManager::sPlay(const std::string& name, float pitch) {
    Sounds* s = find(name);
    if (!s || !s->audio) return;
    s->audio->pitch = pitch;
    s->audio->play();
}

void SoundManager::stop(const std::string& name) {
    Sounds* s = find(name);
    if (!s || !s->audio) return;
    s->audio->stop();
}

void SoundManager::on_frame() {
    if (timer > 1.0f || !still_pitch) {
        still_pitch = false;
        timer = 0;
    } else {
        timer += plat::time().delta;
    }
}
