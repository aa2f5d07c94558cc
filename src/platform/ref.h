// Weak handles between scene objects and components.
// A Ref tests false once its target has been destroyed (at the end of the frame in which destruction
// was requested), so "is it still alive" is a plain `if (ref)`.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace plat {

struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at: owns the token that outlives it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<LifeToken>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }  // identity is never copied
    virtual ~Lifetime() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& life_token() const { return token_; }
    bool alive() const { return token_->alive; }

protected:
    void mark_dead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->life_token();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.raw()), token_(other.token()) {}

    explicit operator bool() const { return ptr_ && token_->alive; }
    // Null once the target is gone.
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const {
        assert(*this && "dereferenced a dead or empty Ref");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }

    // Same target (alive or not).
    template <class U>
    bool operator==(const Ref<U>& other) const { return raw() == other.raw(); }
    bool operator==(const T* other) const { return get() == other; }

    T* raw() const { return ptr_; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace plat
