// A scripted server of the online service on 127.0.0.1: a free port, one connection, every
// wait bounded, and it stops by itself when its script ends or its client goes away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes To_Bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
// The text and its terminating zero, as the client sends its own texts.
inline Bytes With_Zero(const std::string& text)
{
    Bytes b = To_Bytes(text);
    b.push_back(0);
    return b;
}

class ServerConnection {
public:
    explicit ServerConnection(int socket) : socket_(socket) {}
    // Reads exactly `count` bytes (less when the client closes or 5 s pass) and keeps them.
    Bytes Receive(size_t count);
    // True when the next bytes are exactly `expected`.
    bool Expect(const Bytes& expected) { return Receive(expected.size()) == expected; }
    // False once the client has gone.
    bool Send(const Bytes& bytes);
    bool Send(const std::string& text) { return Send(To_Bytes(text)); }
    // Sends in pieces of `piece` bytes, one send each.
    void Send_In_Pieces(const Bytes& bytes, size_t piece);
    // Waits up to `ms` for the client to close; true when it did.
    bool Wait_For_Close(int ms);
    void Close();
    Bytes received;  // everything read, in order

private:
    int socket_;
};

class TestServer {
public:
    // On a free port of 127.0.0.1, or on that address and port.
    explicit TestServer(std::function<void(ServerConnection&)> script, const char* address = "127.0.0.1",
                        uint16_t port = 0);
    ~TestServer();
    uint16_t Port() const { return port_; }
    bool Listening() const;
    // Waits for the script to end; what the connection received.
    Bytes Join();
    // A port on which nothing listens: one this server held and has given up.
    static uint16_t Closed_Port();

private:
    uint16_t port_ = 0;
    int listener_;
    std::thread thread_;
    Bytes received_;
    bool joined_ = false;
};

// The link of a session with that password and file on the server's port.
std::string Session_Link(const std::string& password = "s3cr3t!pw", const std::string& file = "Hero.bin");

struct LoginScript {
    std::string user = "player";
    std::string password = "s3cr3t!pw";
    std::string password_reply = "ok";
    std::string game_reply = "ok";
    std::string file = "Hero.bin";
    Bytes size_reply;  // the size text as sent
    Bytes data;
    size_t piece = 256;
};
// Plays the server's side up to and including the data; false at the first message that is
// not the expected one, or where the script's replies end the session.
bool Serve_Login(ServerConnection& c, const LoginScript& script);
// The server's answers to the keep-alives: "ok" to each "hi" for `ok_count` rounds, then
// `last` (when not empty) and a close.
void Serve_Keep_Alive(ServerConnection& c, int ok_count, const std::string& last);

// ---- Running a session against a server ----
struct RecordedMessageBox;
struct ServiceOptions;
// Short times for the tests: a keep-alive every 20 ms, a 300 ms limit on every wait.
ServiceOptions Test_Options(uint16_t port);
// The ROM buffer the tests download into (0x600000 bytes).
uint8_t* Test_Rom_Buffer();
// The end callback of the tests' sessions keeps each text.
void Record_Session_End(const char* text);
extern std::vector<std::string> Session_End_Texts;
// Runs the main loop's hand-over until a closing text arrived or 5 s passed.
bool Wait_For_Session_End();
