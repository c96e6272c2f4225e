/*
 * Remembers reported words under a mutex, so checking, recording and writing a word form one step
 * across threads.
 */
#include "lib/OnceReporter.h"

#include <iostream>
#include <utility>

OnceReporter::OnceReporter(std::size_t limit, std::string prefix, std::string silencedLine)
    : mLimit(limit), mPrefix(std::move(prefix)), mSilencedLine(std::move(silencedLine)) {}

void OnceReporter::report(std::string_view word) {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mSilenced || mReported.count(word) != 0)
        return;
    // With a limit of 2, the third distinct word ends up here, unstored.
    if (mReported.size() >= mLimit) {
        std::cerr << mSilencedLine << '\n';
        mSilenced = true;
        return;
    }
    mReported.emplace(word);
    std::cerr << mPrefix << word << '\n';
}
