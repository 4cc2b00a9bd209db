// What the two sound backends share inside the platform layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct AudioRing {
    std::mutex lock;
    std::vector<uint8_t> bytes;  // under lock
    uint32_t play = 0;           // under lock
    int rate = 0;
    uint32_t bytes_per_frame = 4;
    std::atomic<uint32_t> last_move_tick{0};
    std::atomic<bool> playing{false};
};
extern AudioRing Audio_Ring;

// Copies count bytes from the play position onward and moves it on (the device callback).
void Audio_Ring_Take(uint8_t* out, uint32_t count);

// The SDL2 device (vesk_platform_sdl): opened paused, fed by its callback from the ring.
bool Audio_Device_Open(int rate, int channels, std::string& why);
void Audio_Device_Close();
void Audio_Device_Pause(bool pause);

// The device the ring plays on, the SDL one once Platform_Use_Sdl_Backends installed it;
// before that no device opens and only the headless sink plays.
struct AudioDeviceBackend {
    bool (*Open)(int rate, int channels, std::string& why);
    void (*Close)();
    void (*Pause)(bool pause);
};
extern AudioDeviceBackend Audio_Device;
