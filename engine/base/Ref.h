// Intrusive reference counting for everything the scene graph and the action system share.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the autorelease pool, which drops it at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }
    virtual ~Ref();

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// Objects given up by `autorelease()` until the pool is drained (at the end of every `Director::step`).
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }
    // Releases every object once; objects auto-released while draining wait for the next drain.
    void clear();

private:
    std::vector<Ref*> _objects;
};

// The class name of `type` without its namespaces: "Sequence" for eng::Sequence.
std::string shortClassName(const std::type_info& type);

// The usual two-step creation: construct, then `init(args...)`. Yields an auto-released object, or null when
// `init` fails (the half-built object is freed).
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng

// Declares `static T* create()` for a class whose `bool init()` builds it.
#define ENG_CREATE_FUNC(T) \
    static T* create() { return ::eng::createAutoreleased<T>(); }
