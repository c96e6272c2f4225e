// The server's messages as the agent takes them in: every line of the input is one message,
// parsed into a perception (the sense loop) and fed, in order, to a fresh world model (the think
// loop's update), with the Nao of the server's scene files as the robot. The diagnostic text of
// each perception is written too, and every heard message that passes the hear filter is decoded
// as the player decodes its team's messages. Bad messages must be reported and skipped, never
// crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include <boost/make_shared.hpp>

#include "FuzzSupport.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/perception/Message.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    // The configuration (its banner) and the robot exist for the whole run, as in the agent.
    configuration::Configuration::GetSingleton();
    try {
        robot::Robot::mTheRobot = new robot::humanoid::Nao();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the Nao cannot be built from %s (QOR_SERVER_DATA_DIR): %s\n",
                     QOR_SERVER_DATA_DIR, e.what());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process-wide side and number as at start-up, so that an input replays the same alone.
    perception::GameState::setOurTeamIndex(serversetting::TI_NONE);
    perception::GameState::setUnum(0);
    const auto worldModel = std::make_unique<core::WorldModel>();

    std::ostringstream text;
    for (const std::string_view message : fuzzsupport::splitLines(fuzzsupport::asText(data, size))) {
        const auto perception = boost::make_shared<perception::Perception>(message);
        text.str(std::string());
        text << *perception;
        for (const auto& hear : perception->mHears) {
            perception::Message decoded;
            decoded.DestructDirectMsg(hear->mMessage.c_str());
            decoded.DestructSen1(hear->mMessage.c_str());
        }
        worldModel->update(perception);
    }
    return 0;
}
