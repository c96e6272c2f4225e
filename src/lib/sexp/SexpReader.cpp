#include "lib/sexp/SexpReader.h"

#include <sfsexp/sexp_errors.h>

namespace parser {

SexpReader::SexpReader(std::string_view text) : mText(text) {
    mContinuation.reset(init_continuation(mText.data()));
    mFailed = !mContinuation;
}

SexpPtr SexpReader::next() {
    if (mFailed || mText.empty())
        return nullptr;
    SexpPtr e(iparse_sexp(mText.data(), mText.size(), mContinuation.get()));
    if (!e) {
        const int error = static_cast<int>(mContinuation->error);
        // Running out of text is the normal end; anything else is a broken text.
        mFailed = error != SEXP_ERR_OK && error != SEXP_ERR_INCOMPLETE;
        mFailed = mFailed || mContinuation->depth != 0;
    }
    return e;
}

bool SexpReader::endedCleanly() const {
    return !mFailed;
}

}  // namespace parser
