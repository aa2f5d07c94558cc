// Event lists set by scene data, button click events, and class-wide signals with removable handlers.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace plat {

// A list of parameterless callbacks wired by scene data, fired in order; an empty list is skipped.
class CustomEvents {
public:
    void add(std::function<void()> fn) { calls_.push_back(std::move(fn)); }
    void fire() const {
        auto snapshot = calls_;  // a callback may rewire the list
        for (auto& fn : snapshot)
            if (fn) fn();
    }
    bool empty() const { return calls_.empty(); }
    size_t size() const { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    std::vector<std::function<void()>> calls_;
};

// A button's click event: listeners from scene data and listeners added by code are kept apart, so
// code can drop its own without touching the scene's.
class ClickEvent {
public:
    void add_scene_listener(std::function<void()> fn) { scene_.push_back(std::move(fn)); }
    void add_listener(std::function<void()> fn) { code_.push_back(std::move(fn)); }
    void remove_all_listeners() { code_.clear(); }  // the scene's own stay
    void invoke() const {
        auto scene = scene_;
        auto code = code_;
        for (auto& fn : scene)
            if (fn) fn();
        for (auto& fn : code)
            if (fn) fn();
    }
    size_t scene_listener_count() const { return scene_.size(); }
    size_t listener_count() const { return code_.size(); }

private:
    std::vector<std::function<void()>> scene_;
    std::vector<std::function<void()>> code_;
};

// A class-wide event: handlers are added with an id and removed by it.
template <class... Args>
class Signal {
public:
    using Id = int;
    Id add(std::function<void(Args...)> fn) {
        handlers_.push_back({++last_id_, std::move(fn)});
        return last_id_;
    }
    void remove(Id id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    void fire(Args... args) const {
        auto snapshot = handlers_;
        for (auto& h : snapshot)
            if (h.second) h.second(args...);
    }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

private:
    std::vector<std::pair<Id, std::function<void(Args...)>>> handlers_;
    Id last_id_ = 0;
};

}  // namespace plat
