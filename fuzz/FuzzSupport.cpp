/*
 * Supports the fuzz targets with muted standard streams, line splitting, files for code that takes
 * a path, and an abort for a broken check. Input bytes reach such code either through one
 * in-memory file that is rewritten in place, or through a scratch folder whose file names are
 * checked before the disk is touched. Failing to set up or fill the in-memory file, or to create
 * the folder, throws std::system_error; a refused name or failed write in the folder only returns
 * false, so the caller decides what that means.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace fuzzsupport {

void quietStandardStreams() {
    if (std::getenv("QOR_FUZZ_VERBOSE"))
        return;
    // A stream without a buffer is in a failed state and formats nothing at all.
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    std::clog.rdbuf(nullptr);
}

// The views point into the caller's text and last only as long as its storage. "a\n\nb" gives "a",
// "" and "b"; "a\n" gives just "a", and an empty text gives no lines.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

MemoryFile::MemoryFile() {
    mFd = ::memfd_create("qor-fuzz", 0);
    if (mFd < 0)
        throw std::system_error(errno, std::generic_category(), "memfd_create");
    // The path leads to this process's own descriptor, so it works only while mFd stays open.
    mPath = "/proc/self/fd/" + std::to_string(mFd);
}

MemoryFile::~MemoryFile() {
    ::close(mFd);
}

void MemoryFile::write(std::string_view bytes) {
    // Without the truncation a shorter input would keep the tail of the one before: "xy" over
    // "abcdef" would read "xycdef".
    if (::ftruncate(mFd, 0) != 0)
        throw std::system_error(errno, std::generic_category(), "ftruncate");
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may store only part of the bytes, so the loop goes on from done. The explicit
        // offset makes every write start at 0, whatever the descriptor's position.
        const ssize_t n = ::pwrite(mFd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            throw std::system_error(errno, std::generic_category(), "pwrite");
        done += static_cast<std::size_t>(n);
    }
}

namespace {

/** True for a name that stays inside the folder: plain parts, no "." or "..", no leading "/". */
bool isPlainRelativeName(std::string_view name) {
    // The trailing '/' must be caught here: for "a/" the loop below would stop on the emptied name
    // without seeing an empty part.
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/')
        return false;
    int parts = 0;
    while (!name.empty()) {
        const std::size_t end = name.find('/');
        const std::string_view part = name.substr(0, end);
        if (part.empty() || part == "." || part == ".." || ++parts > 8)
            return false;
        for (const char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '_' || c == '-';
            if (!plain)
                return false;
        }
        if (end == std::string_view::npos)
            break;
        name.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::error_code error;
    const char* const given = std::getenv("QOR_FUZZ_SCRATCH");
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        given && *given ? std::filesystem::path(given)
        : std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "qor-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    mPath = pattern;
    mPathText = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

bool ScratchFolder::write(std::string_view name, std::string_view text) const {
    if (!isPlainRelativeName(name))
        return false;
    const std::filesystem::path file = mPath / std::string(name);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return false;  // a part of the path is a file of this input already
    // O_NOFOLLOW and a fresh file: nothing an input names is written through a link.
    ::unlink(file.c_str());
    // When the name is already a folder, as "a" after "a/b", unlink leaves it and this open fails,
    // giving false.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == text.size();
}

void ScratchFolder::clear() const {
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    // The paths are gathered before any removal, because deleting entries during the iteration
    // could disturb it.
    for (std::filesystem::directory_iterator entry(mPath, error), end; !error && entry != end;
         entry.increment(error))
        entries.push_back(entry->path());
    for (const std::filesystem::path& entry : entries)
        std::filesystem::remove_all(entry, error);
}

void failCheck(const char* what, const char* file, int line) {
    // Standard error may be closed by the fuzzer's options; the sanitizer's report channel is not.
    char text[512];
    std::snprintf(text, sizeof text, "fuzz check failed at %s:%d: %s", file, line, what);
    __sanitizer_report_error_summary(text);
    std::abort();
}

}  // namespace fuzzsupport
