#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/MessageLogReader.h"
#include "lib/ClassException.h"
#include "lib/Singleton.h"
#include "lib/net/PrefixedSocketStream.h"
#include "lib/net/TCPSocket.h"

/**
 * The agent's link to the simulation server: a length-prefixed socket stream to the
 * server, or, in replay mode, a message log read back line by line. Process-wide
 * (Singleton<CommUnit>), destroyed at exit.
 *
 * Threads: connect runs in the main thread before the agent's loops start. After that,
 * receive is called by one thread (the sense thread) and send by one other thread (the
 * act thread); the two use separate buffers and only read the members connect set, so
 * they need no lock between them.
 */
class CommUnit : public Singleton<CommUnit> {
public:
    using SocketStream = net::PrefixedSocketStream<net::TCPSocket>;

    CommUnit() = default;
    ~CommUnit();

    /**
     * Opens the link, closing any link opened before. A port of 0 or less selects replay
     * mode: name is the path of a message log, read for replay. Otherwise name is the
     * server's host, and the socket connects to it (the socket prints its progress on
     * standard output).
     *
     * Throws ClassException<CommUnit> with "can not open file: <name>" when the replay
     * file cannot be opened, and with a line naming the port when it is above 65535 (the
     * command line refuses such a port before); the socket classes throw
     * ClassException<net::Socket> when the connection cannot be made. After a failure
     * there is no link.
     */
    void connect(const std::string& name, int port);

    /**
     * The next message: the text of the next frame from the server, or the next line of
     * the replay. The empty text means nothing came and nothing will: the link closed or
     * failed (a line on standard error for a failure), a bad frame ended it, the replay
     * is over, or there is no link. Throws nothing.
     */
    std::string receive();

    /**
     * Sends the text as one frame. Returns false when the send failed (the peer has gone
     * or the connection broke): the exception's message is printed on standard error and
     * nothing is thrown. In replay mode, without a link, or for an empty text nothing is
     * sent and the result is true.
     */
    bool send(std::string_view text);

    /**
     * Shuts the server connection down in both directions, so that a receive blocked in another
     * thread returns at once with the end of the link. The connection stays owned until the
     * next connect or the end. Nothing happens in replay mode or without a link.
     */
    void shutdown();

    /** True when connected to a server. */
    bool isConnected() const { return mSocketStream != nullptr; }
    /** True in replay mode. */
    bool isReplaying() const { return mReplayFile != nullptr; }
    /** The server connection, null in replay mode and before connect. */
    SocketStream* getSocketStream() { return mSocketStream.get(); }

    /**
     * The message-log path: "logs/" + team name + "-" + uniform number + "/" + server +
     * ".log"; with the defaults logs/QOR-0/localhost.log. The values are the ones the
     * command line checks (team name, uniform number, server host); values that do not
     * pass those checks could lead the path out of "logs/" and throw
     * ClassException<CommUnit>.
     */
    static std::string messageLogPath(const std::string& teamName, unsigned unum, const std::string& server);

    /** The scene request that asks the server for the robot model: "(scene <robotPath>)". */
    static std::string sceneRequest(const std::string& robotPath);

private:
    std::unique_ptr<SocketStream> mSocketStream;
    std::unique_ptr<core::MessageLogReader> mReplayFile;
};
