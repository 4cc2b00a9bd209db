/*
 * Wraps POSIX TCP sockets in blocking calls, some of them with a time limit kept by poll. A client
 * resolves a host, creates a socket, connects, then sends and receives; a test server listens and
 * accepts. Failures leave their code in a per-thread variable that success does not reset, so it
 * is worth reading only after a failed call. The caller owns each socket it gets and closes it,
 * also after a failed connect.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

thread_local int last_error = 0;

bool fail(int code)
{
    last_error = code;
    return false;
}

// Waits until the socket is ready for `events`; false with last_error set on timeout or
// failure.
bool wait_ready(int socket, short events, int timeout_ms)
{
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeout_ms < 0 ? -1 : timeout_ms);
        // Ready also covers an error or hang-up on the socket; the caller's next call on it brings
        // out which.
        if (ready > 0) return true;
        if (ready == 0) return fail(ETIMEDOUT);
        if (errno != EINTR) return fail(errno);
    }
}

// The address is already in network byte order, as Platform_Resolve_Ipv4 and inet_pton give it;
// only the port is converted.
sockaddr_in ipv4_address(uint32_t address, uint16_t port)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = address;
    return where;
}

}  // namespace

int Platform_Net_Timeout_Error() { return ETIMEDOUT; }
int Platform_Net_Last_Error() { return last_error; }
bool Platform_Net_Startup() { return true; }

int Platform_Tcp_Socket()
{
    const int created = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (created < 0) last_error = errno;
    return created < 0 ? NO_SOCKET : created;
}

bool Platform_Resolve_Ipv4(const char* host, uint32_t& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host, nullptr, &hints, &found);
    // getaddrinfo returns its own codes and uses errno only with EAI_SYSTEM, so last_error may
    // hold an EAI_ value here.
    if (result != 0 || !found) return fail(result == EAI_SYSTEM ? errno : result);
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

bool Platform_Connect(int socket, uint32_t address, uint16_t port, int timeout_ms)
{
    const sockaddr_in where = ipv4_address(address, port);
    const int flags = ::fcntl(socket, F_GETFL);
    // A blocking connect could not be cut short, so the socket is non-blocking while connecting.
    // Each way out after this puts the old flags back, as sending and receiving expect.
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return fail(errno);
    int result = ::connect(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where);
    if (result != 0 && errno != EINPROGRESS) {
        // Saved first, because the fcntl below may overwrite errno.
        const int code = errno;
        ::fcntl(socket, F_SETFL, flags);
        return fail(code);
    }
    if (result != 0) {
        if (!wait_ready(socket, POLLOUT, timeout_ms)) {
            ::fcntl(socket, F_SETFL, flags);
            return false;
        }
        // Writable means only that the attempt has ended; SO_ERROR tells how, for example with
        // ECONNREFUSED.
        int code = 0;
        socklen_t length = sizeof code;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &length) != 0) code = errno;
        if (code != 0) {
            ::fcntl(socket, F_SETFL, flags);
            return fail(code);
        }
    }
    if (::fcntl(socket, F_SETFL, flags) < 0) return fail(errno);
    return true;
}

long Platform_Send(int socket, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        // send may take only part: if 600 of 1000 bytes go, the next round sends 400 from offset
        // 600. MSG_NOSIGNAL turns a broken connection into EPIPE instead of SIGPIPE.
        const ssize_t sent = ::send(socket, bytes + done, size - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            last_error = sent < 0 ? errno : EPIPE;
            return -1;
        }
        done += size_t(sent);
    }
    return long(done);
}

long Platform_Receive(int socket, void* buffer, size_t size, int timeout_ms)
{
    // The limit covers the wait for the first data only; what has arrived is then returned,
    // possibly less than size.
    if (!wait_ready(socket, POLLIN, timeout_ms)) return -1;
    for (;;) {
        const ssize_t got = ::recv(socket, buffer, size, 0);
        if (got >= 0) return long(got);
        if (errno != EINTR) {
            last_error = errno;
            return -1;
        }
    }
}

bool Platform_Local_Address_Text(int socket, char (&text)[16])
{
    sockaddr_in self{};
    socklen_t length = sizeof self;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&self), &length) != 0) return fail(errno);
    if (!::inet_ntop(AF_INET, &self.sin_addr, text, sizeof text)) return fail(errno);
    return true;
}

void Platform_Shutdown_Socket(int socket)
{
    // The descriptor stays allocated after this, so Platform_Close_Socket is still needed.
    if (socket != NO_SOCKET) ::shutdown(socket, SHUT_RDWR);
}

void Platform_Close_Socket(int socket)
{
    if (socket != NO_SOCKET) ::close(socket);
}

int Platform_Listen_Loopback(uint16_t& port, const char* address)
{
    in_addr loopback{};
    if (::inet_pton(AF_INET, address, &loopback) != 1 || (ntohl(loopback.s_addr) >> 24) != 127) {
        last_error = EINVAL;
        return NO_SOCKET;
    }
    const int listener = Platform_Tcp_Socket();
    if (listener == NO_SOCKET) return NO_SOCKET;
    // Lets a restarted server bind a port whose old connections are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where = ipv4_address(loopback.s_addr, port);
    socklen_t length = sizeof where;
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 || ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        last_error = errno;
        ::close(listener);
        return NO_SOCKET;
    }
    // getsockname has overwritten the address with the bound one, so a requested port 0 is now the
    // port the system chose.
    port = ntohs(where.sin_port);
    return listener;
}

int Platform_Accept(int listener, int timeout_ms)
{
    if (!wait_ready(listener, POLLIN, timeout_ms)) return NO_SOCKET;
    // An accepted socket does not inherit close-on-exec from the listener, so it is asked for
    // again.
    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) last_error = errno;
    return accepted < 0 ? NO_SOCKET : accepted;
}

void Platform_Wipe_Memory(void* memory, size_t size) { ::explicit_bzero(memory, size); }
