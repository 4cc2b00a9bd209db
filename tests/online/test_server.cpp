#include "tests/online/test_server.h"

#include "platform/net.h"

#include <algorithm>

namespace {
constexpr int WAIT_MS = 5000;
}

Bytes ServerConnection::Receive(size_t count)
{
    Bytes bytes(count);
    size_t got = 0;
    while (got < count) {
        const long n = Platform_Receive(socket_, bytes.data() + got, count - got, WAIT_MS);
        if (n <= 0) break;
        got += size_t(n);
    }
    bytes.resize(got);
    received.insert(received.end(), bytes.begin(), bytes.end());
    return bytes;
}

bool ServerConnection::Send(const Bytes& bytes)
{
    return bytes.empty() || Platform_Send(socket_, bytes.data(), bytes.size()) == long(bytes.size());
}

void ServerConnection::Send_In_Pieces(const Bytes& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
        Platform_Send(socket_, bytes.data() + at, std::min(piece, bytes.size() - at));
}

bool ServerConnection::Wait_For_Close(int ms)
{
    uint8_t byte;
    for (;;) {
        const long n = Platform_Receive(socket_, &byte, 1, ms);
        if (n == 0) return true;
        if (n < 0) return false;
        received.push_back(byte);
    }
}

void ServerConnection::Close()
{
    Platform_Close_Socket(socket_);
    socket_ = NO_SOCKET;
}

TestServer::TestServer(std::function<void(ServerConnection&)> script, const char* address, uint16_t port) : port_(port)
{
    listener_ = Platform_Listen_Loopback(port_, address);
    thread_ = std::thread([this, script] {
        const int socket = Platform_Accept(listener_, WAIT_MS);
        if (socket == NO_SOCKET) return;
        ServerConnection connection(socket);
        script(connection);
        connection.Close();
        received_ = connection.received;
    });
}

bool TestServer::Listening() const { return listener_ != NO_SOCKET; }

TestServer::~TestServer()
{
    Join();
    Platform_Close_Socket(listener_);
}

Bytes TestServer::Join()
{
    if (!joined_) thread_.join();
    joined_ = true;
    return received_;
}

uint16_t TestServer::Closed_Port()
{
    uint16_t port = 0;
    Platform_Close_Socket(Platform_Listen_Loopback(port));
    return port;
}

std::string Session_Link(const std::string& password, const std::string& file)
{
    return "NMBRL://player:" + password + "@127.0.0.1/" + file;
}

bool Serve_Login(ServerConnection& c, const LoginScript& s)
{
    if (!c.Expect(To_Bytes(s.user))) return false;
    c.Send("welcome");
    if (!c.Expect(To_Bytes(s.password))) return false;
    c.Send(s.password_reply);
    if (s.password_reply != "ok") return false;
    const Bytes block = c.Receive(64);
    if (block.size() != 64) return false;
    c.Send(With_Zero("ok"));
    if (!c.Expect(With_Zero("op"))) return false;
    c.Send("ok");
    if (!c.Expect(To_Bytes(s.file))) return false;
    c.Send(s.game_reply);
    if (s.game_reply != "ok") return false;
    if (!c.Expect(With_Zero("ok"))) return false;
    c.Send(s.size_reply);
    if (!c.Expect(With_Zero("ok"))) return false;
    c.Send_In_Pieces(s.data, s.piece);
    return true;
}

void Serve_Keep_Alive(ServerConnection& c, int ok_count, const std::string& last)
{
    for (int i = 0; i < ok_count; ++i) {
        if (!c.Expect(With_Zero("hi"))) return;
        c.Send("ok");
    }
    if (last.empty()) return;
    if (!c.Expect(With_Zero("hi"))) return;
    c.Send(last);
}

#include "online/online.h"
#include "platform/platform.h"

std::vector<std::string> Session_End_Texts;

ServiceOptions Test_Options(uint16_t port)
{
    ServiceOptions options;
    options.Port = port;
    options.Keep_Alive_Ms = 20;
    options.Timeout_Ms = 300;
    return options;
}

uint8_t* Test_Rom_Buffer()
{
    static std::vector<uint8_t> buffer(0x600000);
    return buffer.data();
}

void Record_Session_End(const char* text) { Session_End_Texts.push_back(text); }

bool Wait_For_Session_End()
{
    for (int waited = 0; waited < 5000; waited += 5) {
        if (Run_Service_Session_Ends() > 0) return true;
        Platform_Sleep_Ms(5);
    }
    return false;
}
