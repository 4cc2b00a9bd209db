// The local socket through which other programs of this user ask the main window, as they send
// it window messages on the system the emulator was designed against. A stream socket named
// after the process, in a folder only this user can enter. A request is three little-endian
// 32-bit signed integers (the message, wParam, lParam), its answer one little-endian 64-bit
// signed integer; a connection carries any number of requests, answered in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t PEER_REQUEST_SIZE = 12;
inline constexpr size_t PEER_ANSWER_SIZE = 8;

struct PeerRequest {
    int32_t Message;
    int32_t W_Param;
    int32_t L_Param;
};
using PeerRequestAnswer = int64_t (*)(const PeerRequest& request);

// This process's socket: ${XDG_RUNTIME_DIR}/vesk-duo-PID.sock, else PID.sock in the folder
// /tmp/vesk-duo-UID.
std::string Platform_Peer_Socket_Path();
// Makes the socket, mode 0600. Without XDG_RUNTIME_DIR the folder is used only when lstat shows
// a folder of this user with mode 0700 (made so when absent). A stale socket of this user at the
// same name is replaced; anything else there is left alone and refused. False with the reason.
bool Platform_Open_Peer_Socket(std::string& reason);
// Ends every connection, closes the socket and removes its file.
void Platform_Close_Peer_Socket();
bool Platform_Peer_Socket_Open();
// Without waiting: takes the new connections (a peer of another user is refused), reads what
// the peers sent, answers each complete request in order through `answer`, and drops a peer
// that closed (a request it left unfinished is not answered). While its connection is open the
// last peer connected may attach to this process (to read at the answered addresses).
void Platform_Serve_Peer_Requests(PeerRequestAnswer answer);
// The peers connected now; the process last allowed to attach to this one (0: none).
size_t Platform_Peer_Count();
int Platform_Peer_Ptracer();
// Tests: the folder that stands for /tmp.
void Platform_Set_Peer_Socket_Temp_Folder(const std::string& folder);

// The other side, for the tests and for programs built on this layer: a blocking connection to
// the socket (-1 when none); requests and answers go through Platform_Send and Platform_Receive
// (platform/net.h). A request's bytes, and one answer read whole within timeout_ms.
int Platform_Connect_Peer_Socket(const std::string& path);
void Platform_Encode_Peer_Request(const PeerRequest& request, uint8_t (&bytes)[PEER_REQUEST_SIZE]);
bool Platform_Ask_Peer(int socket, const PeerRequest& request, int64_t& answer, int timeout_ms);
// Reads another process's memory at one of its addresses; false unless every byte was read.
bool Platform_Read_Process_Memory(int pid, uint64_t address, void* out, size_t size);
