#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

/**
 * Writes one line on standard error for each distinct word, the first time it comes, for the
 * first few words only; after those, one line saying that the rest go unreported, then nothing.
 * A bad word the server repeats every cycle so shows once, and a flood of different ones neither
 * fills the output nor the memory. Usually a function-local static of the one function that
 * reports a kind of word; safe from any thread.
 */
class OnceReporter {
public:
    /**
     * Each report is prefix and the word. The first limit distinct words are written; the next
     * one writes silencedLine instead, and nothing is written after that.
     */
    OnceReporter(std::size_t limit, std::string prefix, std::string silencedLine);

    OnceReporter(const OnceReporter&) = delete;
    OnceReporter& operator=(const OnceReporter&) = delete;

    /** Writes prefix and word, unless the word was reported before or the reports have stopped. */
    void report(std::string_view word);

private:
    const std::size_t mLimit;
    const std::string mPrefix;
    const std::string mSilencedLine;
    std::mutex mMutex;
    std::set<std::string, std::less<>> mReported;
    bool mSilenced = false;
};
