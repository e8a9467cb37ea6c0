// CRegisteredInterface: the one instance of an interface that a higher layer implements and registers.
#pragma once

// The base of an interface that lower code calls and a higher layer implements: the higher layer
// registers its instance at start-up (Register), the lower code asks for it (Get, null while none is
// registered). The instance is not owned and outlives its registration. Registering happens before the
// passes that call the interface begin, so Get may be called from a parallel pass.
template <class T>
class CRegisteredInterface {
public:
    // Makes `instance` the registered one, replacing any earlier one; null removes it.
    static void Register(const T* instance) { Slot() = instance; }
    // The registered instance, or null.
    static const T* Get() { return Slot(); }

protected:
    CRegisteredInterface() = default;
    ~CRegisteredInterface() = default;

private:
    static const T*& Slot() {
        static const T* instance = nullptr;
        return instance;
    }
};
