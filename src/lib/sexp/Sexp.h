#pragma once

#include <memory>
#include <string_view>

#include <sfsexp/sexp.h>

#include "lib/sexp/SexpLibrary.h"

namespace parser {

/**
 * Owns one parsed sfsexp tree; it is freed however the owner is left, under the library's lock
 * (SexpLibrary), so a tree may be dropped on any thread.
 */
struct SexpDeleter {
    void operator()(sexp_t* e) const noexcept { SexpLibrary::destroy(e); }
};
using SexpPtr = std::unique_ptr<sexp_t, SexpDeleter>;

/** Owns one sfsexp parser continuation, freed under the library's lock. */
struct ContinuationDeleter {
    void operator()(pcont_t* c) const noexcept { SexpLibrary::destroy(c); }
};
using ContinuationPtr = std::unique_ptr<pcont_t, ContinuationDeleter>;

inline bool isAtom(const sexp_t* e) {
    return e && e->ty == SEXP_VALUE;
}
inline bool isList(const sexp_t* e) {
    return e && e->ty == SEXP_LIST;
}

/** The text of an atom; empty for a list or a null element. */
inline std::string_view atomText(const sexp_t* e) {
    if (!isAtom(e) || !e->val)
        return {};
    return std::string_view(e->val);
}

/** True when e is an atom whose text is exactly word. */
inline bool isAtom(const sexp_t* e, std::string_view word) {
    return isAtom(e) && atomText(e) == word;
}

/** The first element of a list; null for an atom, an empty list or a null element. */
inline const sexp_t* firstOf(const sexp_t* e) {
    return isList(e) ? e->list : nullptr;
}

/** The next element of the same list; null at its end. */
inline const sexp_t* nextOf(const sexp_t* e) {
    return e ? e->next : nullptr;
}

}  // namespace parser
