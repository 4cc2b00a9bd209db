// The online-service client: the launch link, the login and the game's download over TCP,
// and the keep-alive thread that holds the session open while the game runs.
//
// This file touches nothing of the emulation: the downloaded bytes go to the buffer it is
// given and the session's end reaches the main thread as a text (Run_Service_Session_Ends).
#include "online/online.h"

#include "platform/input.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "platform/ui.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

ServiceSession Service_Session;
std::atomic<int> Service_Socket{NO_SOCKET};
char Downloaded_Rom_Name[DOWNLOADED_ROM_NAME_SIZE];
int Downloaded_Rom_Size;

namespace {

constexpr char LINK_PREFIX[] = "NMBRL://";
constexpr size_t LINK_PREFIX_LENGTH = sizeof LINK_PREFIX - 1;
// The largest game the ROM buffer holds, and the most digits its size can have.
constexpr uint32_t SERVICE_ROM_LIMIT = 0x600000;
constexpr int SIZE_DIGITS_LIMIT = 7;
constexpr size_t LOCAL_ADDRESS_BLOCK_SIZE = 64;
// A box without a caption of its own shows the system's default one.
constexpr const char* DEFAULT_CAPTION = "Error";
constexpr unsigned WARNING = MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING;
constexpr const char* ROM_CLOSED_TEXT = "Rom closed";

struct PendingEnd {
    ServiceEndCallback callback;
    std::string text;
};

// The keep-alive thread and its hand-over. Keep_Alive_Mutex guards the stop request, the
// pending texts and the socket's close, so that the main thread never shuts down a socket
// number the thread has already given back to the system.
std::thread Keep_Alive;
std::mutex Keep_Alive_Mutex;
std::condition_variable Keep_Alive_Wake;
std::atomic<bool> Keep_Alive_Stop{false};
std::vector<PendingEnd> Pending_Ends;
// A program that ends without closing the session still joins the thread: defined last, so
// it goes first at exit, while the thread's mutex and wake are still there.
struct KeepAliveJoinAtExit {
    ~KeepAliveJoinAtExit();
} Join_At_Exit;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool has_link_prefix(const char* text)
{
    for (size_t i = 0; i < LINK_PREFIX_LENGTH; ++i)
        if (text[i] == 0 || lower_ascii(text[i]) != lower_ascii(LINK_PREFIX[i])) return false;
    return true;
}

// Copies the field that starts at *cursor up to `stop` (or the end; a blank too when
// `stop_at_blank`) into `field`; false when it does not fit. *cursor is left on the stop.
bool take_field(const char*& cursor, char stop, bool stop_at_blank, char (&field)[SERVICE_FIELD_SIZE])
{
    size_t length = 0;
    while (cursor[length] != 0 && cursor[length] != stop && !(stop_at_blank && is_blank(cursor[length]))) ++length;
    if (length >= SERVICE_FIELD_SIZE) return false;
    std::memcpy(field, cursor, length);
    field[length] = 0;
    cursor += length;
    return true;
}

bool reply_is_ok(const char* reply)
{
    return strnlen(reply, SERVICE_FIELD_SIZE) == 2 && reply[0] == 'o' && reply[1] == 'k';
}

void clear_reply() { std::memset(Service_Session.Reply, 0, sizeof Service_Session.Reply); }

void wipe_password() { Platform_Wipe_Memory(Service_Session.Password, sizeof Service_Session.Password); }

void show_box(const char* text, const char* caption, unsigned flags) { Platform_Message_Box(text, caption, flags); }

// Composes "format" with the code in Error_Text and shows it.
void show_code_box(const char* format, int code, const char* caption, unsigned flags)
{
    std::snprintf(Service_Session.Error_Text, sizeof Service_Session.Error_Text, format, code);
    show_box(Service_Session.Error_Text, caption, flags);
}

void close_main_thread_socket()
{
    const int socket = Service_Socket.exchange(NO_SOCKET);
    Platform_Close_Socket(socket);
}

long receive_reply(size_t limit, int timeout_ms)
{
    clear_reply();
    return Platform_Receive(Service_Socket.load(), Service_Session.Reply, limit, timeout_ms);
}

long send_bytes(const void* data, size_t size) { return Platform_Send(Service_Socket.load(), data, size); }

long send_text_with_zero(const char* text) { return send_bytes(text, std::strlen(text) + 1); }

// The size reply: its decimal digits up to the first non-digit, leading zeros allowed; 0 when
// there are none, more than 7 significant ones, or a size past the ROM buffer. What follows
// the digits is not the game's.
uint32_t parse_size_reply(const char* reply, size_t length)
{
    uint32_t size = 0;
    int significant_digits = 0;
    for (size_t i = 0; i < length && reply[i] >= '0' && reply[i] <= '9'; ++i) {
        if (significant_digits == 0 && reply[i] == '0') continue;
        if (++significant_digits > SIZE_DIGITS_LIMIT) return 0;
        size = size * 10 + uint32_t(reply[i] - '0');
    }
    return size <= SERVICE_ROM_LIMIT ? size : 0;
}

using Clock = std::chrono::steady_clock;
// A wait of the download is cut into slices this long, so that a close or a signal ends it at
// once.
constexpr int DOWNLOAD_SLICE_MS = 50;
constexpr uint32_t DOWNLOAD_BLOCK_SIZE = 64 * 1024;

// A close of the window or a quit request (SIGTERM, SIGINT) that came during the download.
enum class DownloadStop { None, Close, Signal };

DownloadStop download_stop_request()
{
    Platform_Pump_Events();
    if (Platform_Quit_Requested()) return DownloadStop::Signal;
    if (Platform_Close_Message_Waiting()) return DownloadStop::Close;
    return DownloadStop::None;
}

struct DownloadRead {
    long Got = -1;  // the bytes read, 0 when the server closed, -1 on failure
    int Error = 0;  // the error code of a failure
    DownloadStop Stop = DownloadStop::None;
};

// One read of the download into the cleared reply buffer: at most `limit` bytes, within the
// per-read limit and never past the whole download's deadline.
DownloadRead receive_download(size_t limit, int timeout_ms, Clock::time_point deadline)
{
    clear_reply();
    const Clock::time_point read_deadline = std::min(deadline, Clock::now() + std::chrono::milliseconds(timeout_ms));
    DownloadRead read;
    for (;;) {
        read.Stop = download_stop_request();
        if (read.Stop != DownloadStop::None) return read;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(read_deadline - Clock::now()).count();
        if (left <= 0) {
            read.Error = Platform_Net_Timeout_Error();
            return read;
        }
        read.Got = Platform_Receive(Service_Socket.load(), Service_Session.Reply, limit,
                                    int(std::min<long long>(left, DOWNLOAD_SLICE_MS)));
        if (read.Got >= 0) return read;
        read.Error = Platform_Net_Last_Error();
        if (read.Error != Platform_Net_Timeout_Error()) return read;
    }
}

void Service_Keep_Alive_Thread(ServiceEndCallback end_callback, int interval_ms)
{
    // The thread's own reply buffer: the main thread's is never shared with it.
    char reply[SERVICE_FIELD_SIZE] = "ok";
    const int socket = Service_Socket.load();
    bool stopped = false;
    while (!stopped && reply_is_ok(reply)) {
        {
            std::unique_lock<std::mutex> lock(Keep_Alive_Mutex);
            stopped = Keep_Alive_Wake.wait_for(lock, std::chrono::milliseconds(interval_ms),
                                               [] { return Keep_Alive_Stop.load(); });
        }
        if (stopped) break;
        Platform_Send(socket, "hi", 3);
        std::memset(reply, 0, sizeof reply);
        // No limit here: a server that stays silent keeps the session, as it always has; the
        // main thread's shutdown ends the wait.
        Platform_Receive(socket, reply, sizeof reply, -1);
        stopped = Keep_Alive_Stop.load();
    }
    std::lock_guard<std::mutex> lock(Keep_Alive_Mutex);
    Pending_Ends.push_back(
        {end_callback, stopped ? ROM_CLOSED_TEXT : std::string(reply, strnlen(reply, sizeof reply))});
    Platform_Close_Socket(Service_Socket.exchange(NO_SOCKET));
}

}  // namespace

int Parse_Launch_Link(const char* command_line, char (&user)[SERVICE_FIELD_SIZE], char (&password)[SERVICE_FIELD_SIZE],
                      char (&host)[SERVICE_FIELD_SIZE], char (&file)[SERVICE_FIELD_SIZE])
{
    std::memset(user, 0, sizeof user);
    Platform_Wipe_Memory(password, sizeof password);
    std::memset(host, 0, sizeof host);
    std::memset(file, 0, sizeof file);
    if (!command_line || !has_link_prefix(command_line)) return LAUNCH_LINK_NOT_A_LINK;
    const char* cursor = command_line + LINK_PREFIX_LENGTH;
    bool complete = take_field(cursor, ':', false, user) && *cursor++ == ':' &&
                    take_field(cursor, '@', false, password) && *cursor++ == '@' &&
                    take_field(cursor, '/', false, host) && *cursor++ == '/' && take_field(cursor, 0, true, file);
    complete = complete && user[0] && password[0] && host[0] && file[0];
    if (complete) return LAUNCH_LINK_COMPLETE;
    std::memset(user, 0, sizeof user);
    Platform_Wipe_Memory(password, sizeof password);
    std::memset(host, 0, sizeof host);
    std::memset(file, 0, sizeof file);
    return LAUNCH_LINK_NOT_A_LINK;
}

void Hide_Launch_Link_Password(char* command_line)
{
    if (!command_line || !has_link_prefix(command_line)) return;
    char* start = std::strchr(command_line + LINK_PREFIX_LENGTH, ':');
    if (!start) return;
    ++start;
    const size_t old_length = std::strlen(command_line);
    const size_t password_length = std::strcspn(start, "@");
    constexpr size_t MASK_LENGTH = 3;
    if (password_length < MASK_LENGTH) {
        std::memset(start, '*', password_length);
        return;
    }
    std::memset(start, '*', MASK_LENGTH);
    std::memmove(start + MASK_LENGTH, start + password_length, std::strlen(start + password_length) + 1);
    const size_t new_length = std::strlen(command_line);
    Platform_Wipe_Memory(command_line + new_length, old_length - new_length);
}

void Downloaded_File_Name(const char* link_file_name, char (&out)[DOWNLOADED_ROM_NAME_SIZE])
{
    const char* base = link_file_name;
    for (const char* c = link_file_name; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    if (!*base || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) base = "download";
    std::snprintf(out, sizeof out, "%s", base);
}

int Start_Service_Session(char* command_line, uint8_t* rom_buffer, ServiceEndCallback end_callback,
                          const ServiceOptions& options)
{
    // One session at a time: a previous session's thread is stopped and its texts dropped.
    Close_Service_Socket();
    {
        std::lock_guard<std::mutex> lock(Keep_Alive_Mutex);
        Pending_Ends.clear();
    }
    ServiceSession& session = Service_Session;
    std::memset(Downloaded_Rom_Name, 0, sizeof Downloaded_Rom_Name);
    const int parsed =
        Parse_Launch_Link(command_line, session.User_Name, session.Password, session.Host_Name, session.File_Name);
    Hide_Launch_Link_Password(command_line);
    if (parsed != LAUNCH_LINK_COMPLETE) return SERVICE_NOT_A_LINK;
    clear_reply();

    if (!Platform_Net_Startup()) {
        wipe_password();
        show_box("Can't find a suitable DLL to create socket", "Error", WARNING);
        return SERVICE_FAILED;
    }
    Service_Socket.store(Platform_Tcp_Socket());
    if (Service_Socket.load() == NO_SOCKET) {
        wipe_password();
        show_box("Error Creating Socket", DEFAULT_CAPTION, WARNING);
        return SERVICE_FAILED;
    }
    // From here every failure shows its text, closes the connection and answers 1.
    auto fail = [](const char* format, int code, const char* caption, unsigned flags) {
        wipe_password();
        if (format) show_code_box(format, code, caption, flags);
        close_main_thread_socket();
        return SERVICE_FAILED;
    };
    const int timeout = options.Timeout_Ms;

    uint32_t address = 0;
    if (!Platform_Resolve_Ipv4(session.Host_Name, address))
        return fail("Error getting host: %d", Platform_Net_Last_Error(), DEFAULT_CAPTION, WARNING);
    if (!Platform_Connect(Service_Socket.load(), address, options.Port, timeout))
        return fail("Connecting to Server Failed: %d", Platform_Net_Last_Error(), "Error", WARNING);

    if (send_bytes(session.User_Name, std::strlen(session.User_Name)) < 0)
        return fail("Error sending data: %d", Platform_Net_Last_Error(), "Error-Client", WARNING);
    if (receive_reply(SERVICE_FIELD_SIZE, timeout) < 0)
        return fail("Error receiving data: %d", Platform_Net_Last_Error(), "Error-Client", WARNING);

    clear_reply();
    const long password_sent = send_bytes(session.Password, strnlen(session.Password, sizeof session.Password));
    wipe_password();
    if (password_sent < 0) return fail("Error sending data: %d", Platform_Net_Last_Error(), "Error-Client", WARNING);
    if (receive_reply(SERVICE_FIELD_SIZE, timeout) < 0)
        return fail("Error receiving data: %d", Platform_Net_Last_Error(), "Error-Client", WARNING);
    if (!reply_is_ok(session.Reply)) {
        show_box("You Have Been Disconnected", DEFAULT_CAPTION, MESSAGE_BOX_OK);
        return fail(nullptr, 0, nullptr, 0);
    }

    char block[LOCAL_ADDRESS_BLOCK_SIZE] = {};
    char local_address[16] = {};
    if (Platform_Local_Address_Text(Service_Socket.load(), local_address))
        std::memcpy(block, local_address, std::strlen(local_address));
    send_bytes(block, sizeof block);
    receive_reply(3, timeout);

    show_box("Welcome to Nimbrel !", "Login", MESSAGE_BOX_OK);

    clear_reply();
    send_text_with_zero("op");
    receive_reply(SERVICE_FIELD_SIZE, timeout);
    if (!reply_is_ok(session.Reply)) {
        show_box("Error loading game, please try again.", DEFAULT_CAPTION, MESSAGE_BOX_OK);
        return fail(nullptr, 0, nullptr, 0);
    }

    clear_reply();
    if (send_bytes(session.File_Name, std::strlen(session.File_Name)) < 0)
        return fail("Sending Data Failed.  Error: %d", Platform_Net_Last_Error(), DEFAULT_CAPTION, WARNING);
    receive_reply(SERVICE_FIELD_SIZE, timeout);
    if (!reply_is_ok(session.Reply)) {
        // The server's own words, whatever their bytes, shown as valid text.
        const std::string text = Platform_Title_To_Utf8({session.Reply, strnlen(session.Reply, sizeof session.Reply)});
        show_box(text.c_str(), DEFAULT_CAPTION, MESSAGE_BOX_OK);
        return fail(nullptr, 0, nullptr, 0);
    }

    // The download: the size, then the data, each read stopped at once by a close or a signal.
    auto stopped = [](DownloadStop stop) {
        wipe_password();
        close_main_thread_socket();
        // Nobody may be at the screen to answer a box: the terminal hears of it.
        if (stop == DownloadStop::Signal)
            std::fprintf(stderr, "Vesk Duo: the download was stopped: the program was asked to end\n");
        return SERVICE_STOPPED;
    };
    const Clock::time_point download_start = Clock::now();
    clear_reply();
    send_text_with_zero("ok");
    // One read, as the size has always come: the client never waits for a terminator.
    const DownloadRead size_read = receive_download(SERVICE_FIELD_SIZE, timeout, Clock::time_point::max());
    if (size_read.Stop != DownloadStop::None) return stopped(size_read.Stop);
    if (size_read.Got < 0) return fail("Recv Failed, Error: %d", size_read.Error, "Client", WARNING);
    const uint32_t size = parse_size_reply(session.Reply, size_t(size_read.Got));
    if (size < 1 || size > SERVICE_ROM_LIMIT) {
        show_box("Wrong file size: the server announced no game or one larger than 6291456 bytes.", "Client", WARNING);
        return fail(nullptr, 0, nullptr, 0);
    }
    const uint32_t blocks = (size + DOWNLOAD_BLOCK_SIZE - 1) / DOWNLOAD_BLOCK_SIZE;
    const Clock::time_point deadline =
        download_start + std::chrono::milliseconds(timeout + int64_t(blocks) * options.Download_Ms_Per_64K);

    // The data comes after the client's "ok": what followed the digits is not the game's.
    clear_reply();
    send_text_with_zero("ok");
    uint32_t received = 0;
    while (received < size) {
        const size_t wanted = std::min<size_t>(SERVICE_FIELD_SIZE, size - received);
        const DownloadRead read = receive_download(wanted, timeout, deadline);
        if (read.Stop != DownloadStop::None) return stopped(read.Stop);
        // A closed connection (no bytes) ends the download like a failed read.
        if (read.Got <= 0) return fail("Recv Failed, Error: %d", read.Got < 0 ? read.Error : 0, "Client", WARNING);
        std::memcpy(rom_buffer + received, session.Reply, size_t(read.Got));
        received += uint32_t(read.Got);
    }

    Downloaded_File_Name(session.File_Name, Downloaded_Rom_Name);
    Downloaded_Rom_Size = int(size);
    show_box("File Received !", "File Status", MESSAGE_BOX_OK);
    Keep_Alive_Stop.store(false);
    Keep_Alive = std::thread(Service_Keep_Alive_Thread, end_callback, options.Keep_Alive_Ms);
    return SERVICE_GAME_RECEIVED;
}

int Close_Service_Socket()
{
    if (Keep_Alive.joinable()) {
        bool was_open = false;
        {
            std::lock_guard<std::mutex> lock(Keep_Alive_Mutex);
            Keep_Alive_Stop.store(true);
            const int socket = Service_Socket.load();
            if (socket != NO_SOCKET) {
                Platform_Shutdown_Socket(socket);
                was_open = true;
            }
        }
        Keep_Alive_Wake.notify_all();
        Keep_Alive.join();
        Keep_Alive_Stop.store(false);
        return was_open ? 0 : 1;
    }
    const int socket = Service_Socket.exchange(NO_SOCKET);
    if (socket == NO_SOCKET) return 1;
    Platform_Close_Socket(socket);
    return 0;
}

KeepAliveJoinAtExit::~KeepAliveJoinAtExit() { Close_Service_Socket(); }

int Run_Service_Session_Ends()
{
    std::vector<PendingEnd> ends;
    {
        std::lock_guard<std::mutex> lock(Keep_Alive_Mutex);
        ends.swap(Pending_Ends);
    }
    // The server's text, whatever its bytes, reaches the callback as valid text.
    for (const PendingEnd& end : ends)
        if (end.callback) end.callback(Platform_Title_To_Utf8(end.text).c_str());
    return int(ends.size());
}
