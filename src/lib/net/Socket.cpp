/*
 * Wraps the IPv4 socket calls that the derived socket classes share. The address, bind and wait
 * methods work on mDescriptor, which a constructor opens or takes over and the destructor closes.
 * Ports are converted here, so callers deal in host byte order. Failures meet in throwError, which
 * reads errno and so must run before another call changes it.
 */
#include "lib/net/Socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/NumberText.h"
#include "lib/net/InetAddress.h"

namespace net {

namespace {

// strerror_r comes in two flavours; both give the text through one of these.
[[maybe_unused]] const char* errorTextOf(int result, const char* buffer) {
    // The POSIX strerror_r returns a status and writes the text into buffer.
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* errorTextOf(const char* result, const char*) {
    // The GNU strerror_r returns the text itself and may leave the buffer untouched, so only the
    // pointer counts.
    return result;
}

}  // namespace

Socket::Socket(int type, int protocol) : mDescriptor(::socket(AF_INET, type, protocol)) {
    if (mDescriptor < 0)
        throwError("Socket creation failed (socket())");
}

Socket::Socket(int descriptor) : mDescriptor(descriptor) {}

Socket::~Socket() {
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
}

std::string Socket::getLocalAddress() const {
    const sockaddr_in address = fetchAddress(End::LOCAL, "Fetch of local address failed (getsockname())");
    return addressText(address.sin_addr);
}

unsigned short Socket::getLocalPort() const {
    const sockaddr_in address = fetchAddress(End::LOCAL, "Fetch of local port failed (getsockname())");
    return ntohs(address.sin_port);
}

void Socket::setLocalPort(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(mDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0)
        throwError("Set of local port failed (bind())");
}

void Socket::setLocalAddressAndPort(const std::string& address, unsigned short port) {
    sockaddr_in local;
    makeInetAddress(address, port, local);
    if (bind(mDescriptor, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) < 0)
        throwError("Set of local address and port failed (bind())");
}

unsigned short Socket::resolveService(const std::string& service, const std::string& protocol) {
    servent entry{};
    servent* found = nullptr;
    char buffer[1024];
    // A lookup without a match can return 0 and leave found null, so both are tested before the
    // entry is read.
    if (getservbyname_r(service.c_str(), protocol.c_str(), &entry, buffer, sizeof(buffer), &found) == 0 &&
        found != nullptr)
        return ntohs(static_cast<unsigned short>(found->s_port));
    const long number = parser::toLongLenient(service);
    // The range test comes before the cast, which would wrap: 65616 would become port 80, but
    // gives 0 here.
    return number >= 0 && number <= 65535 ? static_cast<unsigned short>(number) : 0;
}

void Socket::throwError(const std::string& text) {
    // Saved first, since building the message may change errno.
    const int error = errno;
    char buffer[256] = {};
    throw ClassException<Socket>(text + ": " +
                                 errorTextOf(strerror_r(error, buffer, sizeof(buffer)), buffer));
}

sockaddr_in Socket::fetchAddress(End end, const char* text) const {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    sockaddr* const into = reinterpret_cast<sockaddr*>(&address);
    const int result =
        end == End::LOCAL ? getsockname(mDescriptor, into, &length) : getpeername(mDescriptor, into, &length);
    if (result < 0)
        throwError(text);
    return address;
}

// The timeout of -1 sets no limit. poll also returns for an error or hang-up that events did not
// ask for, so the next call on the descriptor may still fail.
void Socket::waitFor(short events, const std::string& text) const {
    pollfd ready{mDescriptor, events, 0};
    while (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR)
            throwError(text);
    }
}

}  // namespace net
