// The substitute platform layer: the only place that includes SDL, ImGui or OS headers.
// The emulation sees the services it was designed against, in their own terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// ---- Time ----
// Milliseconds since an arbitrary start, wrapping at 2^32: callers subtract ticks as
// unsigned values, so the wrap is harmless.
uint32_t Platform_Get_Tick_Ms();
// Tests move the tick's origin to reach the wrap without waiting 49 days.
void Platform_Set_Tick_Offset_Ms(uint32_t offset);
void Platform_Sleep_Ms(uint32_t ms);
// A 1 MHz counter that does not wrap: frame-rate measurement and short waits.
uint64_t Platform_Get_Microseconds();
// Tests drive time by hand: while the manual clock is on, the tick and the microsecond counter
// read its value and a sleep advances it at once instead of waiting.
void Platform_Set_Manual_Clock(bool on, uint32_t start_ms = 0);
void Platform_Advance_Manual_Clock_Us(uint64_t microseconds);
// Sleeps taken while the manual clock is on, in ms, summed since it was switched on.
uint64_t Platform_Manual_Clock_Slept_Ms();

// ---- The end ----
// Ends every service of the platform layer still open (the program's last call): what the
// system libraries behind them keep is released too.
void Platform_Quit();

// ---- Processor ----
// The processor has the MMX instructions, or the AVX2 ones with the system keeping their
// registers (false where it has none or no way to tell).
bool Platform_Cpu_Has_Mmx();
bool Platform_Cpu_Has_Avx2();
// Set once at start from Platform_Cpu_Has_Mmx (Detect_Cpu_Features): chooses the MMX forms of
// the render modes, the blur and the sound output's conversion.
extern int Has_Mmx;

// ---- Window title ----
// Raw title bytes (a cartridge's header name is arbitrary 8-bit data) become valid UTF-8:
// valid UTF-8 sequences stay, other bytes are read as Latin-1, NUL ends the text.
std::string Platform_Title_To_Utf8(std::string_view raw);
void Platform_Set_Window_Title(std::string_view raw);
const std::string& Platform_Window_Title();

// ---- Message boxes ----
enum : unsigned {
    MESSAGE_BOX_OK = 0,
    MESSAGE_BOX_OK_CANCEL = 1,
    MESSAGE_BOX_YES_NO = 4,
    MESSAGE_BOX_ICON_ERROR = 0x10,
    MESSAGE_BOX_ICON_WARNING = 0x30,
};
enum : int {
    MESSAGE_BOX_RESULT_OK = 1,
    MESSAGE_BOX_RESULT_CANCEL = 2,
    MESSAGE_BOX_RESULT_YES = 6,
    MESSAGE_BOX_RESULT_NO = 7
};

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    unsigned flags;
};
// Shows a modal message box owned by the main window and returns the button chosen.
// In recording mode (tests, headless tools) nothing is shown: the box is recorded and the
// scripted answer (OK by default) is returned.
int Platform_Message_Box(std::string_view text, std::string_view caption, unsigned flags);
void Platform_Set_Message_Box_Recording(bool recording, int scripted_answer = MESSAGE_BOX_RESULT_OK);
// For scripts (a counted run): a box that is not recorded is printed on standard error and takes
// its default button at once, instead of waiting to be closed.
void Platform_Set_Message_Boxes_On_Terminal(bool on_terminal);
const std::vector<RecordedMessageBox>& Platform_Recorded_Message_Boxes();
void Platform_Clear_Recorded_Message_Boxes();

// ---- Backends ----
// The SDL window, display, input devices, message boxes and sound device, for the program;
// tools and tests stay headless (the vesk_platform_sdl library, the only one that links SDL).
void Platform_Use_Sdl_Backends();
// A display SDL can reach was named: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER
// chooses a driver (the dummy one included).
bool Platform_Sdl_Display_Named();

// ---- Files ----
// Opens an existing regular file for reading ("rb"). A folder, a named pipe or a device is
// refused without blocking and without reading. Null on failure, with the reason in *reason:
// the system's text ("No such file or directory"), "is a folder" or "is not a regular file".
std::FILE* Platform_Open_For_Reading(const std::string& path, std::string* reason = nullptr);
// Size of an open file; -1 when it cannot be examined.
int64_t Platform_Open_File_Size(std::FILE* file);
// Reads up to size bytes at a 64-bit offset of an open file; the bytes read (0 for a negative
// offset or one past the end).
size_t Platform_Read_File_At(std::FILE* file, int64_t offset, void* out, size_t size);
// Reads a whole regular file of at most max_bytes; false when it cannot be opened, read, or
// is larger.
bool Platform_Read_File(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes);
// Writes a file completely or not at all: the data goes to a temporary file in the target's
// folder, named after it (".NAME.vesk-XXXXXX"), which replaces the target only once every
// byte is written and flushed; the folder is flushed after the rename. A symbolic link is
// followed: its target is replaced and the link stays. The target keeps its permissions; a
// new file gets the umask's. Temporary files of the same target left by a crash are removed.
// On failure *reason holds the system's text ("No space left on device").
bool Platform_Write_File_Atomic(const std::string& path, const void* data, size_t size, std::string* reason = nullptr);
bool Platform_File_Exists(const std::string& path);
// -1 when the file cannot be examined.
int64_t Platform_File_Size(const std::string& path);
bool Platform_Remove_File(const std::string& path);
std::string Platform_Current_Directory();
bool Platform_Set_Current_Directory(const std::string& path);
// Creates a file that must not exist yet, whole or not at all: the data goes to a temporary
// file that is then linked to the name, so an existing file is never replaced.
enum class NewFileResult { Written, Exists, Failed };
NewFileResult Platform_Write_New_File(const std::string& path, const void* data, size_t size);

// ---- Folders ----
struct DirectoryEntry {
    std::string Name;
    bool Is_Regular_File;  // after following a symbolic link; false for folders, pipes, devices
};
// The entries of a folder, "." and ".." left out, in the system's order; false when the
// folder cannot be read.
bool Platform_List_Directory(const std::string& path, std::vector<DirectoryEntry>& entries);
