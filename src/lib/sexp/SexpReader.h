#pragma once

#include <string>
#include <string_view>

#include "lib/sexp/Sexp.h"

namespace parser {

/**
 * The deepest nesting of lists in a text, counted the way sfsexp reads it: a backslash escapes
 * the next character everywhere, and parentheses inside double quotes are text. The parser copes
 * with any depth, but freeing a parsed tree recurses once per level.
 */
int listDepth(std::string_view text);

/**
 * Reads the top-level S-expressions of one text in order, with sfsexp's incremental parser.
 * Keeps its own copy of the text (the parser writes into its buffer). Every tree it hands out
 * is owned by the caller; the continuation is released with the reader.
 *
 * Threads: any. sfsexp itself is not thread-safe (its caches are process-wide), so every call
 * the reader makes into it, and every free of a tree or continuation, holds the one lock of
 * SexpLibrary: readers on different threads may parse at the same time. One reader object is
 * used by one thread at a time.
 */
class SexpReader {
public:
    /** Texts whose lists nest deeper than this are refused whole (see tooDeep()). */
    static constexpr int kMaxDepth = 256;

    explicit SexpReader(std::string_view text, int maxDepth = kMaxDepth);
    SexpReader(const SexpReader&) = delete;
    SexpReader& operator=(const SexpReader&) = delete;

    /** The next top-level expression (an atom or a list); null when there is none left. */
    SexpPtr next();

    /**
     * After next() has returned null: true when the text ended cleanly, false when it broke
     * off inside an expression or held an unbalanced ")".
     */
    bool endedCleanly() const;

    /** True when the text was refused because its lists nest deeper than the limit. */
    bool tooDeep() const { return mTooDeep; }

private:
    std::string mText;
    ContinuationPtr mContinuation;
    bool mFailed = false;
    bool mTooDeep = false;
    std::size_t mConsumed = 0;  // text up to the end of the last complete expression
};

}  // namespace parser
