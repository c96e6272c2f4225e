#pragma once

#include <string>
#include <string_view>

#include "lib/sexp/Sexp.h"

namespace parser {

/**
 * Reads the top-level S-expressions of one text in order, with sfsexp's incremental parser.
 * Keeps its own copy of the text (the parser writes into its buffer). Every tree it hands out
 * is owned by the caller; the continuation is released with the reader.
 */
class SexpReader {
public:
    explicit SexpReader(std::string_view text);
    SexpReader(const SexpReader&) = delete;
    SexpReader& operator=(const SexpReader&) = delete;

    /** The next top-level expression (an atom or a list); null when there is none left. */
    SexpPtr next();

    /**
     * After next() has returned null: true when the text ended cleanly, false when it broke
     * off inside an expression or held an unbalanced ")".
     */
    bool endedCleanly() const;

private:
    std::string mText;
    ContinuationPtr mContinuation;
    bool mFailed = false;
};

}  // namespace parser
