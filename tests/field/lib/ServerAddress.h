#pragma once

#include <string>

namespace field {

/** Where a simulation server listens: the agents' port and the monitor's port on one host. */
struct ServerAddress {
    std::string host = "127.0.0.1";
    int agentPort = 3100;
    int monitorPort = 3200;

    /** "host:agentPort/monitorPort". */
    std::string text() const {
        return host + ":" + std::to_string(agentPort) + "/" + std::to_string(monitorPort);
    }
};

}  // namespace field
