#pragma once

#include <cstddef>

#include <sfsexp/sexp.h>

namespace parser {

/**
 * The one way into the sfsexp library. sfsexp keeps process-wide state without a lock: a cache
 * of freed elements and atom buffers that parsing takes from and freeing gives back to, and its
 * error number. Two threads inside it at once corrupt that cache. Every call this program makes
 * into the library goes through here and holds one process-wide mutex while it runs, so that
 * parsing and freeing are safe from any thread; the parsed trees themselves belong to whoever
 * holds them and are read without the lock.
 *
 * Reached through SexpReader (parsing) and the owning pointers of Sexp.h (freeing); nothing else
 * calls sfsexp's functions directly.
 */
class SexpLibrary {
public:
    SexpLibrary() = delete;

    /** init_continuation: a parser continuation over text, which the parser writes into. */
    static pcont_t* initContinuation(char* text);
    /** iparse_sexp: the next complete expression of text, or null (the continuation tells why). */
    static sexp_t* parseNext(char* text, std::size_t length, pcont_t* continuation);
    /** destroy_sexp: frees a tree (null is allowed). */
    static void destroy(sexp_t* tree) noexcept;
    /** destroy_continuation: frees a continuation and what it still holds (null is allowed). */
    static void destroy(pcont_t* continuation) noexcept;
};

}  // namespace parser
