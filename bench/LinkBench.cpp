#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/net/PrefixedSocketStream.h"
#include "lib/net/TCPSocket.h"

namespace {

/**
 * Joint command lists as the act loop sends them every cycle: 22 joint speeds in the
 * stream's default float format (about 330 bytes), repeated until the text has at least
 * minimumSize bytes.
 */
std::string commandList(std::size_t minimumSize) {
    const char* const effectors[] = {"he1",  "he2",  "lae1", "lae2", "lae3", "lae4", "rae1", "rae2",
                                     "rae3", "rae4", "lle1", "lle2", "lle3", "lle4", "lle5", "lle6",
                                     "rle1", "rle2", "rle3", "rle4", "rle5", "rle6"};
    std::ostringstream text;
    for (int i = 0; i == 0 || text.tellp() < static_cast<std::streamoff>(minimumSize);) {
        for (const char* name : effectors)
            text << '(' << name << ' ' << -1.234567f + 0.1371f * static_cast<float>(i++) << ')';
    }
    return text.str();
}

/** Reads and drops everything that comes, so the sender never fills the socket buffer. */
void drain(int descriptor) {
    std::vector<char> sink(64 * 1024);
    while (::read(descriptor, sink.data(), sink.size()) > 0) {
    }
}

// Framing plus one send of a command list over a local stream socket pair, the way the act
// loop sends one cycle's joint speeds.
void BM_FrameAndSendCommandList(benchmark::State& state) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    std::thread reader(drain, pair[1]);
    {
        net::PrefixedSocketStream<net::TCPSocket> stream(pair[0]);
        const std::string commands = commandList(static_cast<std::size_t>(state.range(0)));
        for (auto _ : state) {
            stream.outStream().write(commands.data(), static_cast<std::streamsize>(commands.size()));
            stream.prefixedSend();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(commands.size() + 4));
        state.counters["bytes_per_frame"] = static_cast<double>(commands.size() + 4);
    }  // closes the sending end, which ends the reader
    reader.join();
    ::close(pair[1]);
}
// One Nao cycle's 22 joint speeds, and a longer list of about 600 bytes.
BENCHMARK(BM_FrameAndSendCommandList)->Arg(0)->Arg(600);

// The framing alone, into a sender that takes everything: what the link adds to the text.
void BM_FrameCommandListOnly(benchmark::State& state) {
    struct NullSocket {
        int send(const void*, int length) { return length; }
        int recv(void*, int) { return 0; }
    };
    net::SocketStream<NullSocket> stream;
    const std::string commands = commandList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        stream.outStream().write(commands.data(), static_cast<std::streamsize>(commands.size()));
        stream.prefixedSend();
    }
}
BENCHMARK(BM_FrameCommandListOnly)->Arg(0)->Arg(600);

}  // namespace
