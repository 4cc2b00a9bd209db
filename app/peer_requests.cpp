// Other programs' messages to the window, through the platform's local socket: the memory query,
// whose addresses are this process's own for a peer that reads its memory, and the commands.
#include "app/app.h"

#include "core/cartridge.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "platform/peer_socket.h"
#include "platform/platform.h"
#include "z80/z80.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// The window title as the query's first row hands it out: a buffer that stays where it is.
char Queried_Title[1024];

int64_t address_of(const void* memory) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(memory)); }

int64_t answer(const PeerRequest& request)
{
    switch (request.Message) {
        case PEER_MESSAGE_MEMORY_QUERY: return Answer_Memory_Query(request.W_Param, request.L_Param);
        case PEER_MESSAGE_COMMAND: return Window_Proc({WINDOW_MESSAGE_COMMAND, request.W_Param & 0xFFFF, 0});
        default: return -1;
    }
}

}  // namespace

int64_t Answer_Memory_Query(int w_param, int l_param)
{
    Show_Screen_Message(Translate_Text("Communicating", "Communicating ...").c_str(), 1000);
    if (l_param < 0 || l_param > 3) return -1;
    std::array<int64_t, 4> row;
    switch (w_param) {
        case 0:
            std::snprintf(Queried_Title, sizeof Queried_Title, "%s", Platform_Window_Title().c_str());
            row = {4, address_of(Queried_Title), 5, 0x2000A};
            break;
        case 1: row = {address_of(Main_Ram), sizeof Main_Ram, 1, -1}; break;
        case 2: row = {address_of(Z80_Ram), sizeof Z80_Ram, 0, -1}; break;
        case 3: row = {address_of(Rom_Buffer), 0, Rom_Size, -1}; break;
        case 4: row = {0, Current_Rom ? 1 : 0, 0, -1}; break;
        default: return -1;
    }
    return row[size_t(l_param)];
}

void Open_Peer_Socket()
{
    std::string reason;
    if (!Platform_Open_Peer_Socket(reason))
        std::fprintf(stderr, "Vesk Duo: no socket for other programs (%s)\n", reason.c_str());
}

void Serve_Peer_Requests() { Platform_Serve_Peer_Requests(answer); }

void Close_Peer_Socket() { Platform_Close_Peer_Socket(); }
