// Fuzz target for the server's answers: one answer of a session replaced by the input.
#include "fuzz/online_fuzz.h"
#include "online/online.h"
#include "platform/net.h"
#include "platform/platform.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Answer = std::vector<uint8_t>;

Answer text(const char* t, bool with_zero = false) { return Answer(t, t + std::strlen(t) + (with_zero ? 1 : 0)); }

// A willing server's answers, in the order the client asks: the size and data of a 16-byte game.
std::vector<Answer> willing_answers()
{
    return {text("welcome"), text("ok"),       text("ok", true), text("ok"), text("ok"),
            text("16"),      Answer(16, 0x4E), text("ok"),       text("bye")};
}

// Answers each message of the client with the next answer, then closes. Every wait is short.
void serve(int listener, const std::vector<Answer>& answers)
{
    const int socket = Platform_Accept(listener, 1000);
    if (socket == NO_SOCKET) return;
    uint8_t message[512];
    for (const Answer& answer : answers) {
        if (Platform_Receive(socket, message, sizeof message, 200) <= 0) break;
        if (!answer.empty()) Platform_Send(socket, answer.data(), answer.size());
    }
    Platform_Close_Socket(socket);
}

}  // namespace

void Fuzz_Service_Answer(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    static std::vector<uint8_t> rom_buffer(0x600000);
    Platform_Set_Message_Box_Recording(true);
    std::vector<Answer> answers = willing_answers();
    answers[data[0] % SERVICE_ANSWER_COUNT].assign(data + 1, data + size);
    uint16_t port = 0;
    const int listener = Platform_Listen_Loopback(port);
    if (listener == NO_SOCKET) return;
    std::thread server(serve, listener, answers);
    char line[] = "NMBRL://fuzz:pw@127.0.0.1/game.bin";
    ServiceOptions options;
    options.Port = port;
    options.Keep_Alive_Ms = 1;
    options.Timeout_Ms = 20;
    const int result = Start_Service_Session(line, rom_buffer.data(), nullptr, options);
    if (result == SERVICE_GAME_RECEIVED) {
        if (Downloaded_Rom_Size < 1 || Downloaded_Rom_Size > 0x600000) __builtin_trap();
        // The server's end of the script closes the connection, which ends the keep-alive.
        for (int waited = 0; waited < 2000 && Run_Service_Session_Ends() == 0; ++waited) Platform_Sleep_Ms(1);
    }
    Close_Service_Socket();
    Run_Service_Session_Ends();
    server.join();
    Platform_Close_Socket(listener);
    Platform_Clear_Recorded_Message_Boxes();
}

#ifndef VESK_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Service_Answer(data, size);
    return 0;
}
#endif
