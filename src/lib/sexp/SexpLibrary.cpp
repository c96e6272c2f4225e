/*
 * Puts one mutex around each sfsexp call; the mutex is not recursive, so a function here must not
 * call another while holding it.
 */
#include "lib/sexp/SexpLibrary.h"

#include <mutex>

namespace parser {
namespace {

// Constant-initialised, so it is there for trees freed during static destruction as well.
std::mutex gLibraryMutex;

}  // namespace

pcont_t* SexpLibrary::initContinuation(char* text) {
    const std::lock_guard<std::mutex> lock(gLibraryMutex);
    return init_continuation(text);
}

sexp_t* SexpLibrary::parseNext(char* text, std::size_t length, pcont_t* continuation) {
    const std::lock_guard<std::mutex> lock(gLibraryMutex);
    return iparse_sexp(text, length, continuation);
}

void SexpLibrary::destroy(sexp_t* tree) noexcept {
    // Returns before locking, so dropping an empty pointer never waits for a parse running on
    // another thread.
    if (!tree)
        return;
    const std::lock_guard<std::mutex> lock(gLibraryMutex);
    destroy_sexp(tree);
}

void SexpLibrary::destroy(pcont_t* continuation) noexcept {
    if (!continuation)
        return;
    const std::lock_guard<std::mutex> lock(gLibraryMutex);
    destroy_continuation(continuation);
}

}  // namespace parser
