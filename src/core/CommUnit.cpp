#include "core/CommUnit.h"

#include <sys/socket.h>

#include <iostream>

#include "core/configuration/Options.h"

CommUnit::~CommUnit() = default;

void CommUnit::connect(const std::string& name, int port) {
    // The stream registers itself as the one instance: the old one must be gone before
    // the next is built.
    mSocketStream.reset();
    mReplayFile.reset();

    if (port <= 0) {
        auto replay = std::make_unique<core::MessageLogReader>(name);
        if (!replay->isOpen())
            throw ClassException<CommUnit>("can not open file: " + name);
        mReplayFile = std::move(replay);
        return;
    }
    if (port > 65535)
        throw ClassException<CommUnit>("the port " + std::to_string(port) + " is no port number");
    mSocketStream = std::make_unique<SocketStream>(name, static_cast<unsigned short>(port));
}

std::string CommUnit::receive() {
    if (mSocketStream)
        return mSocketStream->prefixedReceive();
    if (mReplayFile)
        return mReplayFile->next();
    return std::string();
}

bool CommUnit::send(std::string_view text) {
    if (!mSocketStream || text.empty())
        return true;
    try {
        mSocketStream->outStream().write(text.data(), static_cast<std::streamsize>(text.size()));
        mSocketStream->prefixedSend();
        return true;
    } catch (const ClassException<net::Socket>& e) {
        std::cerr << "[ERROR] " << e.what() << std::endl;
        return false;
    }
}

void CommUnit::shutdown() {
    if (mSocketStream)
        ::shutdown(mSocketStream->getDescriptor(), SHUT_RDWR);
}

std::string CommUnit::messageLogPath(const std::string& teamName, unsigned unum, const std::string& server) {
    // The team name and the host may carry only letters, digits, '_', '-' and '.', and a
    // host starts with a letter or digit: no '/' and no ".." can take the path elsewhere.
    using configuration::Options;
    if (!Options::isValidTeamName(teamName) || !Options::isValidHost(server) || !Options::isValidUnum(unum))
        throw ClassException<CommUnit>(
            "the message log path would not lie in logs/: the team name, uniform number or server host is "
            "not valid");
    return "logs/" + teamName + "-" + std::to_string(unum) + "/" + server + ".log";
}

std::string CommUnit::sceneRequest(const std::string& robotPath) {
    return "(scene " + robotPath + ")";
}
