/*
 * Checks that text becomes a port through its leading digits, "3100abc" giving 3100, while
 * unknown, empty or out-of-range input gives 0.
 */
#include "lib/net/Socket.h"

#include <gtest/gtest.h>

#include <string>

TEST(SocketTest, ResolveServiceFallsBackToLeadingDigits) {
    struct Case {
        std::string service;
        unsigned short port;
    };
    const Case cases[] = {
        {"3100", 3100}, {"3100abc", 3100}, {"no-such-service", 0}, {"", 0}, {"99999", 0}, {"-1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::Socket::resolveService(c.service, "tcp"), c.port) << '"' << c.service << '"';
}
