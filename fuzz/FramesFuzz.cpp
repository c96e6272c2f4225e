// The bytes the agent reads before any parsing, both ways they come:
// - from the server link: the frame reader takes the stream apart into messages (4-byte
//   big-endian length, then the text). The first input byte chooses how the receives cut the
//   stream (0: as much as fits, else pieces of 1 to that many bytes); the rest is the stream;
// - from a message log in replay: the same stream read back as a file, one message a line.
// Each reader must hand out exactly the messages a plain reading of the bytes finds, and end
// where that reading ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "core/MessageLogReader.h"
#include "lib/net/PrefixedSocketStream.h"

namespace {

/** A socket whose receives hand out the input's stream in pieces; the peer closes at its end. */
class ChunkedSocket {
public:
    ChunkedSocket(std::string_view stream, unsigned maxPiece) : mStream(stream), mMaxPiece(maxPiece) {}

    int recv(void* buffer, int length) {
        if (length <= 0)
            return -1;
        std::size_t count = std::min(static_cast<std::size_t>(length), mStream.size());
        if (mMaxPiece > 0) {
            mState = mState * 1103515245u + 12345u;
            count = std::min<std::size_t>(count, 1 + (mState >> 16) % mMaxPiece);
        }
        std::memcpy(buffer, mStream.data(), count);
        mStream.remove_prefix(count);
        return static_cast<int>(count);
    }

private:
    std::string_view mStream;
    unsigned mMaxPiece;
    unsigned mState = 1;
};

using Stream = net::PrefixedSocketStream<ChunkedSocket>;

/** The messages of a framed stream, read plainly: up to a cut-off frame, a 0 or oversized length. */
std::vector<std::string_view> plainFrames(std::string_view stream) {
    std::vector<std::string_view> messages;
    while (stream.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(stream.data());
        const std::uint64_t length = (std::uint64_t{b[0]} << 24) | (std::uint64_t{b[1]} << 16) |
                                     (std::uint64_t{b[2]} << 8) | std::uint64_t{b[3]};
        if (length == 0 || length > Stream::MAX_FRAME_LENGTH || stream.size() - 4 < length)
            break;
        messages.push_back(stream.substr(4, length));
        stream.remove_prefix(4 + length);
    }
    return messages;
}

/** The messages of a log, read plainly: its lines up to the first empty one. */
std::vector<std::string_view> plainLines(std::string_view log) {
    std::vector<std::string_view> messages;
    for (const std::string_view line : fuzzsupport::splitLines(log)) {
        if (line.empty())
            break;
        messages.push_back(line);
    }
    return messages;
}

void checkFrames(std::string_view stream, unsigned maxPiece) {
    const std::vector<std::string_view> expected = plainFrames(stream);
    Stream link(stream, maxPiece);
    for (const std::string_view message : expected)
        FUZZ_CHECK(link.prefixedReceive() == message);
    FUZZ_CHECK(link.prefixedReceive().empty());
    FUZZ_CHECK(link.hasEnded());
    FUZZ_CHECK(link.prefixedReceive().empty());
    FUZZ_CHECK(link.getRecvCapacity() <=
               std::max<std::size_t>(Stream::INITIAL_RECV_CAPACITY, Stream::MAX_FRAME_LENGTH + 4));
}

void checkReplay(std::string_view log) {
    static fuzzsupport::MemoryFile file;
    file.write(log);
    core::MessageLogReader replay(file.path());
    FUZZ_CHECK(replay.isOpen());
    for (const std::string_view message : plainLines(log))
        FUZZ_CHECK(replay.next() == message);
    FUZZ_CHECK(replay.next().empty());
    FUZZ_CHECK(replay.next().empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view stream = fuzzsupport::asText(data + 1, size - 1);
    checkFrames(stream, data[0]);
    checkReplay(stream);
    return 0;
}
