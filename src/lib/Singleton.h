#pragma once

#include <cstdio>
#include <cstdlib>

namespace detail {

/** Reports a broken singleton guard the way a failed assertion does, then ends the process. */
[[noreturn]] inline void singletonGuardFailed(const char* expression, const char* file, int line,
                                              const char* function) {
    std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, expression);
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail

/**
 * Base of a process-wide class T (T derives from Singleton<T>; where T has another base,
 * Singleton<T> comes after it). The constructor checks that no instance is registered and
 * registers the new one; the destructor clears the registration, so a T whose construction
 * throws leaves nothing registered. The check holds in every build type.
 *
 * GetSingleton() builds the instance on first use as a function-local static (thread-safe
 * first call; a throwing constructor is retried on the next call) destroyed at exit.
 */
template <class T>
class Singleton {
public:
    Singleton() {
        if (!(!ms_Singleton))
            detail::singletonGuardFailed("!ms_Singleton", __FILE__, __LINE__, __func__);
        ms_Singleton = this;
    }
    ~Singleton() { ms_Singleton = nullptr; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& GetSingleton() {
        static T the_T;
        return the_T;
    }

    /** True while an instance is registered (constructed and not yet destroyed). */
    static bool isRegistered() { return ms_Singleton != nullptr; }

private:
    // Held as the base pointer: while T's own constructor runs, the object is not a T yet.
    static Singleton* ms_Singleton;
};

template <class T>
Singleton<T>* Singleton<T>::ms_Singleton = nullptr;
