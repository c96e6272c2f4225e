#include "lib/sexp/SexpReader.h"

#include <sfsexp/sexp_errors.h>

namespace parser {

int listDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool quoted = false;
    for (std::string_view::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            if (++depth > deepest)
                deepest = depth;
        } else if (!quoted && c == ')' && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

SexpReader::SexpReader(std::string_view text, int maxDepth) {
    if (listDepth(text) > maxDepth) {
        mTooDeep = mFailed = true;
        return;
    }
    mText = text;
    mContinuation.reset(SexpLibrary::initContinuation(mText.data()));
    mFailed = !mContinuation;
}

SexpPtr SexpReader::next() {
    if (mFailed || mText.empty())
        return nullptr;
    SexpPtr e(SexpLibrary::parseNext(mText.data(), mText.size(), mContinuation.get()));
    if (e) {
        const char* last = mContinuation->lastPos;
        if (last && last >= mText.data() && last <= mText.data() + mText.size())
            mConsumed = static_cast<std::size_t>(last - mText.data());
        return e;
    }
    const int error = static_cast<int>(mContinuation->error);
    // Running out of text is the normal end; anything else is a broken text. The parser does
    // not always count an opening parenthesis on the very last byte, so whatever follows the
    // last complete expression must be blank as well.
    mFailed = error != SEXP_ERR_OK && error != SEXP_ERR_INCOMPLETE;
    mFailed = mFailed || mContinuation->depth != 0;
    const std::size_t tail = mText.find_first_not_of(" \t\r\n", mConsumed);
    mFailed = mFailed || tail != std::string::npos;
    return e;
}

bool SexpReader::endedCleanly() const {
    return !mFailed;
}

}  // namespace parser
