// TCP sockets over IPv4 for the online-service client and its tests, in the terms the client
// was designed against: a socket is a small integer (NO_SOCKET when there is none), a call
// answers a byte count or -1, and the reason of the last failure on this thread is an error
// code the client prints as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int NO_SOCKET = -1;
// A timed wait ran out: the error code of a connect or receive that waited too long.
int Platform_Net_Timeout_Error();
// The error code of the last failing call of this layer on the calling thread.
int Platform_Net_Last_Error();

// The socket library's start-up. Nothing to start here; kept so that the client's order of
// steps stays as it is on every system. True when sockets can be used.
bool Platform_Net_Startup();

int Platform_Tcp_Socket();
// The first IPv4 address of a host name (or dotted text), in network byte order.
bool Platform_Resolve_Ipv4(const char* host, uint32_t& address);
// Connects within timeout_ms (negative: the system's own limit).
bool Platform_Connect(int socket, uint32_t address, uint16_t port, int timeout_ms);
// Sends every byte (a broken connection never raises a signal); the bytes sent, or -1.
long Platform_Send(int socket, const void* data, size_t size);
// One read of at most `size` bytes: the bytes read, 0 when the peer closed the connection (or
// this side shut it down), -1 on failure or after timeout_ms without data (negative: no limit).
long Platform_Receive(int socket, void* buffer, size_t size, int timeout_ms);
// The socket's own IPv4 address as dotted decimal text.
bool Platform_Local_Address_Text(int socket, char (&text)[16]);
// Ends both directions at once: a read or write waiting on another thread returns.
void Platform_Shutdown_Socket(int socket);
void Platform_Close_Socket(int socket);

// Servers, for the tests: a listening socket on 127.0.0.1 or another address of the loopback
// range, in dotted text (port 0 takes a free port, which is written back), and an accept that
// gives up after timeout_ms.
int Platform_Listen_Loopback(uint16_t& port, const char* address = "127.0.0.1");
int Platform_Accept(int listener, int timeout_ms);

// Clears memory that held a secret; the compiler may not drop it as a dead store.
void Platform_Wipe_Memory(void* memory, size_t size);
