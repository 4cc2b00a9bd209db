/*
 * Answers fixed-size requests from other processes of the same user over a Unix stream socket,
 * without blocking the calling loop on socket input or output. Opening checks the place, clears a
 * dead socket file and publishes the listener only when all steps have succeeded. A serving pass
 * then accepts peers and, for each one, reads into its In buffer, turns whole requests into
 * answers in Out and sends what the socket takes; leftovers wait for the next pass. Finished peers
 * are removed after that, and the permission to attach follows the newest one left. The last
 * functions are the client's side of the same protocol.
 */
#include "platform/peer_socket.h"

#include "platform/net.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Beyond these a peer is refused: the main loop serves every peer between two frames.
constexpr size_t PEER_LIMIT = 16;
// Requests answered per peer and pass, and answers a peer may leave unread before its requests
// wait: a busy or stuck peer cannot hold the frame up.
constexpr size_t REQUESTS_PER_PASS = 256;
// Counted in bytes: 512 waiting answers of 8 bytes.
constexpr size_t UNREAD_ANSWER_LIMIT = 4096;

// In may end in the middle of a request and Out in the middle of an answer, because a stream keeps
// no message borders. A Socket of -1 marks an entry for removal.
struct Peer {
    int Socket;
    int Pid;
    std::vector<uint8_t> In;
    std::vector<uint8_t> Out;
    bool Ended;   // the peer sent all it will
    bool Broken;  // gone: closed at the end of the pass
};

int Listener = -1;
std::string Socket_Path;
// Device and inode identify the file that was bound, so that closing can tell it from a later one
// of the same name.
dev_t Socket_Device = 0;
ino_t Socket_Inode = 0;
std::vector<Peer> Peers;
int Ptracer = 0;
bool Serving = false;
bool Close_Asked = false;  // by an answer, while serving
std::string Temp_Folder = "/tmp";

std::string system_reason(const std::string& what) { return what + ": " + ::strerror(errno); }

// The folder /tmp/vesk-duo-UID: another user could have made it first, or put a link there.
bool private_folder(const std::string& folder, std::string& reason)
{
    // lstat looks at a link itself, not at its target, so a link fails the folder test below.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = system_reason(folder);
            return false;
        }
        // EEXIST means that another process made the name since the lstat. The second lstat then
        // judges whatever is there. Only on this path is a wrong mode corrected: a umask of 0277
        // would leave 0500, which becomes 0700. A folder found by the first lstat with another
        // mode is refused.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = system_reason(folder);
            return false;
        }
        if (::lstat(folder.c_str(), &info) != 0) {
            reason = system_reason(folder);
            return false;
        }
        // The umask may have taken bits off; the folder is this user's, so it may be set.
        if (S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 07777) != 0700 &&
            ::chmod(folder.c_str(), 0700) == 0)
            info.st_mode = (info.st_mode & ~07777u) | 0700;
    }
    if (!S_ISDIR(info.st_mode))
        reason = folder + " is not a folder";
    else if (info.st_uid != ::getuid())
        reason = folder + " belongs to another user";
    else if ((info.st_mode & 07777) != 0700)
        reason = folder + " is not private to its user (mode 0700)";
    else
        return true;
    return false;
}

bool socket_address(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating NUL needs a place too: with Linux's 108-byte sun_path the longest path is
    // 107 characters.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket that nobody listens on any more: what a process of this number left behind when it
// ended without removing it.
bool stale_own_socket(const std::string& path, const sockaddr_un& address, std::string& reason)
{
    // True means that the name is free for bind, either because nothing was there or because the
    // dead socket was unlinked. bind would fail on an existing file even with no listener behind
    // it.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        reason = system_reason(path);
        return false;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
        reason = path + " exists and is not a socket of this user";
        return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket file outlasts its listener, so only connecting tells them apart: a connection that
    // succeeds proves that somebody still listens.
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
        reason = path + " is in use";
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        reason = system_reason(path);
        return false;
    }
    return true;
}

void set_ptracer(int pid)
{
    // A pid of 0 withdraws the permission. Ptracer holds what was last asked for, whether or not
    // the kernel took it.
    if (pid == Ptracer) return;
    // Only Yama's restricted attach mode needs it; elsewhere the call fails and changes nothing.
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
    Ptracer = pid;
}

void accept_peers()
{
    for (;;) {
        // The listener does not block, so the loop empties the queue and ends on EAGAIN. A
        // connection given up before it was accepted (ECONNABORTED) must not stop the ones behind
        // it.
        const int socket = ::accept4(Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        ucred credentials{};
        socklen_t size = sizeof credentials;
        // The kernel recorded these credentials when the peer connected; they are not something
        // the peer sends.
        const bool same_user = ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
                               size == sizeof credentials && credentials.uid == ::getuid();
        // A refused peer is accepted and closed, so it sees its connection end instead of waiting
        // in the queue.
        if (!same_user || Peers.size() >= PEER_LIMIT) {
            ::close(socket);
            continue;
        }
        Peers.push_back({socket, int(credentials.pid), {}, {}, false, false});
    }
}

void read_from(Peer& peer)
{
    uint8_t buffer[4096];
    // The limit is 256 * 12 = 3072 bytes, tested before each read, so one read may pass it by up
    // to 4095 bytes. What is not read stays in the kernel's buffer and in time holds the sender
    // back.
    while (!peer.Ended && peer.In.size() < REQUESTS_PER_PASS * PEER_REQUEST_SIZE) {
        const ssize_t got = ::recv(peer.Socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            peer.In.insert(peer.In.end(), buffer, buffer + got);
        } else if (got == 0) {
            // An orderly end is not a break: requests already received are still answered and
            // their answers sent.
            peer.Ended = true;
        } else if (errno != EINTR) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) peer.Broken = true;
            return;
        }
    }
}

int32_t little_endian_32(const uint8_t* bytes)
{
    // Each byte is widened before its shift, and the cast restores the sign: FE FF FF FF gives -2.
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

void answer_requests(Peer& peer, PeerRequestAnswer answer)
{
    size_t at = 0;
    // Close_Asked is tested again before each request, so an answer that closes the socket is the
    // last one given. Whole requests are consumed and the rest is kept: of 30 bytes, 24 are
    // answered and 6 wait for more.
    for (size_t n = 0; n < REQUESTS_PER_PASS && peer.In.size() - at >= PEER_REQUEST_SIZE &&
                       peer.Out.size() < UNREAD_ANSWER_LIMIT && !Close_Asked;
         ++n, at += PEER_REQUEST_SIZE) {
        const uint8_t* bytes = peer.In.data() + at;
        const PeerRequest request = {little_endian_32(bytes), little_endian_32(bytes + 4), little_endian_32(bytes + 8)};
        const uint64_t value = static_cast<uint64_t>(answer(request));
        for (int i = 0; i < 8; ++i) peer.Out.push_back(uint8_t(value >> (8 * i)));
    }
    peer.In.erase(peer.In.begin(), peer.In.begin() + static_cast<std::ptrdiff_t>(at));
}

void write_to(Peer& peer)
{
    size_t sent = 0;
    while (sent < peer.Out.size()) {
        // MSG_NOSIGNAL turns writing to a vanished peer into an error; without it SIGPIPE could
        // end the process. When the socket is full, the unsent rest stays in Out for the next
        // pass.
        const ssize_t put =
            ::send(peer.Socket, peer.Out.data() + sent, peer.Out.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put > 0) {
            sent += size_t(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) peer.Broken = true;
            break;
        }
    }
    peer.Out.erase(peer.Out.begin(), peer.Out.begin() + static_cast<std::ptrdiff_t>(sent));
}

void close_peer(Peer& peer)
{
    ::close(peer.Socket);
    peer.Socket = -1;
}

// Peers stays in order of acceptance, so when the newest peer leaves, the permission falls back to
// the one before it.
void follow_ptracer() { set_ptracer(Peers.empty() ? 0 : Peers.back().Pid); }

// XDG_RUNTIME_DIR when it is an absolute path, else null. A relative runtime folder is not to be
// trusted (it moves with the working folder): the fallback is used.
const char* runtime_folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' ? runtime : nullptr;
}

}  // namespace

std::string Platform_Peer_Socket_Path()
{
    const std::string pid = std::to_string(::getpid());
    if (const char* runtime = runtime_folder()) return std::string(runtime) + "/vesk-duo-" + pid + ".sock";
    return Temp_Folder + "/vesk-duo-" + std::to_string(::getuid()) + "/" + pid + ".sock";
}

bool Platform_Open_Peer_Socket(std::string& reason)
{
    if (Listener >= 0) return true;
    const std::string path = Platform_Peer_Socket_Path();
    // The folder is checked, and made if needed, only for the fallback path; the runtime folder is
    // used as it is.
    if (!runtime_folder() && !private_folder(path.substr(0, path.rfind('/')), reason)) return false;
    sockaddr_un address{};
    if (!socket_address(path, address)) {
        reason = path + " is too long for a socket's name";
        return false;
    }
    if (!stale_own_socket(path, address, reason)) return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        reason = system_reason("socket");
        return false;
    }
    // The mode of the socket's inode is the one its file is made with: never open to others,
    // not even between the bind and the chmod.
    struct stat made {};
    if (::fchmod(socket, 0600) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The reason is built before close, which may overwrite errno.
        reason = system_reason(path);
        ::close(socket);
        return false;
    }
    // bind applies the umask, so chmod sets the exact mode. Listening comes last: nobody can
    // connect until the mode is set and the file's identity is known.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &made) != 0 || ::listen(socket, 8) != 0) {
        reason = system_reason(path);
        ::unlink(path.c_str());
        ::close(socket);
        return false;
    }
    Listener = socket;
    Socket_Path = path;
    Socket_Device = made.st_dev;
    Socket_Inode = made.st_ino;
    return true;
}

void Platform_Close_Peer_Socket()
{
    // Called from an answer, this would clear Peers while the serving loop still walks it, so the
    // close waits for the end of the pass.
    if (Serving) {
        Close_Asked = true;
        return;
    }
    // Cleared here, or the first pass after a reopening would close the socket again.
    Close_Asked = false;
    for (Peer& peer : Peers) close_peer(peer);
    Peers.clear();
    set_ptracer(0);
    if (Listener < 0) return;
    ::close(Listener);
    Listener = -1;
    // Only the file made here: another one may have taken the name since.
    struct stat info {};
    if (::lstat(Socket_Path.c_str(), &info) == 0 && info.st_dev == Socket_Device && info.st_ino == Socket_Inode)
        ::unlink(Socket_Path.c_str());
    Socket_Path.clear();
}

bool Platform_Peer_Socket_Open() { return Listener >= 0; }

void Platform_Serve_Peer_Requests(PeerRequestAnswer answer)
{
    // An answer that runs the window's own loop (a dialog) comes back here only afterwards.
    if (Listener < 0 || Serving) return;
    Serving = true;
    accept_peers();
    for (Peer& peer : Peers) {
        read_from(peer);
        answer_requests(peer, answer);
        write_to(peer);
    }
    for (Peer& peer : Peers) {
        // A peer that sends 300 requests and closes takes more than one pass: 256 are answered in
        // the first, and the 44 left keep it here. Fewer than 12 bytes can never become a request
        // once the peer has ended.
        const bool finished = peer.Ended && peer.Out.empty() && peer.In.size() < PEER_REQUEST_SIZE;
        if (peer.Broken || finished) close_peer(peer);
    }
    std::erase_if(Peers, [](const Peer& peer) { return peer.Socket < 0; });
    // Follows the removal, so that a peer just dropped does not keep the permission.
    follow_ptracer();
    Serving = false;
    // Serving must be false by now, or the close would only be put off again.
    if (Close_Asked) Platform_Close_Peer_Socket();
}

size_t Platform_Peer_Count() { return Peers.size(); }
int Platform_Peer_Ptracer() { return Ptracer; }
void Platform_Set_Peer_Socket_Temp_Folder(const std::string& folder) { Temp_Folder = folder; }

int Platform_Connect_Peer_Socket(const std::string& path)
{
    sockaddr_un address{};
    if (!socket_address(path, address)) return NO_SOCKET;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return NO_SOCKET;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return NO_SOCKET;
    }
    return socket;
}

void Platform_Encode_Peer_Request(const PeerRequest& request, uint8_t (&bytes)[PEER_REQUEST_SIZE])
{
    // The unsigned cast makes the shifts plain bit moves for negative values too: 0x0112 is
    // written as 12 01 00 00.
    const int32_t words[3] = {request.Message, request.W_Param, request.L_Param};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 4; ++i) bytes[w * 4 + i] = uint8_t(static_cast<uint32_t>(words[w]) >> (8 * i));
}

bool Platform_Ask_Peer(int socket, const PeerRequest& request, int64_t& answer, int timeout_ms)
{
    uint8_t bytes[PEER_REQUEST_SIZE];
    Platform_Encode_Peer_Request(request, bytes);
    if (Platform_Send(socket, bytes, sizeof bytes) != long(sizeof bytes)) return false;
    uint8_t answer_bytes[PEER_ANSWER_SIZE];
    // The eight bytes may arrive in pieces. The caller's answer is written only when all of them
    // are there.
    for (size_t got = 0; got < sizeof answer_bytes;) {
        const long read = Platform_Receive(socket, answer_bytes + got, sizeof answer_bytes - got, timeout_ms);
        if (read <= 0) return false;
        got += size_t(read);
    }
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= uint64_t(answer_bytes[i]) << (8 * i);
    answer = static_cast<int64_t>(value);
    return true;
}

bool Platform_Read_Process_Memory(int pid, uint64_t address, void* out, size_t size)
{
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), size};
    // The call may copy only a part and return that count, so the result is compared with the full
    // size. The kernel demands the right to attach to that process, which under Yama the other
    // side's set_ptracer can grant.
    return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}
