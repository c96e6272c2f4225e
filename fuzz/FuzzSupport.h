#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/**
 * Helpers shared by the fuzz targets: each target is one program that libFuzzer runs on the
 * thread of its main, input after input, in one process.
 */
namespace fuzzsupport {

/** The fuzzer's input as text; the bytes as they are, NUL bytes included. */
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

/**
 * Sends what the code under test writes through std::cout and std::cerr nowhere: a rejected
 * input writes a line per fault, and millions of them would cost more than the parsing. Left
 * alone when the environment sets QOR_FUZZ_VERBOSE, to watch one input replayed by hand.
 * Sanitizer and fuzzer reports do not go through these streams.
 */
void quietStandardStreams();

/** Every line of the text without its '\n'; a last line without one counts too. */
std::vector<std::string_view> splitLines(std::string_view text);

/**
 * A file that lives in memory only (memfd), for readers that take a path: each write replaces
 * the whole content, and path() opens it afresh from its start. Owned by one target.
 */
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    /** Makes the file hold exactly these bytes. */
    void write(std::string_view bytes);

    /** A path that any reader can open ("/proc/self/fd/N"). */
    const std::string& path() const { return mPath; }

private:
    int mFd = -1;
    std::string mPath;
};

/**
 * A folder of its own for the files of one input: below the folder the environment names in
 * QOR_FUZZ_SCRATCH, else in memory (/dev/shm) where the system has it, else under the system's
 * temp folder. clear() empties it between inputs; the destructor removes it (a run that the
 * fuzzer ends on a finding leaves it behind: scripts/fuzz.sh removes what its runs leave).
 */
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /** The folder, with a trailing "/". */
    const std::string& path() const { return mPathText; }

    /**
     * Writes a file below the folder, creating its folders. False, writing nothing, when the name
     * is not a plain relative path of at most eight parts made of letters, digits, '.', '_' and
     * '-' (no "." or ".." part): an input must not reach files outside the folder.
     */
    bool write(std::string_view name, std::string_view text) const;

    /** Removes everything inside the folder. */
    void clear() const;

private:
    std::filesystem::path mPath;
    std::string mPathText;
};

/** Stops the fuzzer with a report when a result differs from what the input says it must be. */
[[noreturn]] void failCheck(const char* what, const char* file, int line);

}  // namespace fuzzsupport

/** A property the target checks on every input: a broken one is a finding like a crash. */
#define FUZZ_CHECK(condition)                                         \
    do {                                                              \
        if (!(condition))                                             \
            ::fuzzsupport::failCheck(#condition, __FILE__, __LINE__); \
    } while (false)
