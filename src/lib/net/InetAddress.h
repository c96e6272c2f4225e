#pragma once

#include <netinet/in.h>

#include <string>

namespace net {

/**
 * Fills address with the IPv4 address of host (a host name or dotted-decimal text) and
 * the port, all in network byte order, the rest zero. Safe to call from any thread.
 * Throws ClassException<Socket> "Failed to resolve name (gethostbyname())" when the host
 * has no IPv4 address.
 */
void makeInetAddress(const std::string& host, unsigned short port, sockaddr_in& address);

/** The dotted-decimal text of an IPv4 address. */
std::string addressText(const in_addr& address);

}  // namespace net
