// The looping sound buffer shared by both backends, and the headless sink. The emulation
// thread writes the ring; the SDL callback (its own thread) copies out of it; both under the
// ring's lock.
#include "platform/audio.h"

#include "platform/audio_internal.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

AudioRing Audio_Ring;

namespace {

// Reports failure through why, which Platform_Audio_Open keeps as the text for
// Platform_Audio_Error.
bool no_device(int, int, std::string& why)
{
    why = "this program plays no sound device";
    return false;
}
void no_device_close() {}
void no_device_pause(bool) {}

constexpr uint32_t STALL_MS = 250;
constexpr size_t HEADLESS_PLAYED_LIMIT = 64u << 20;

// Read only when an output opens, so a change leaves the current one as it is; headless_clock is
// read at each position query and acts at once.
bool use_headless = false;
HeadlessAudioClock headless_clock = HEADLESS_REAL_TIME;
bool refuse_open = false;
bool refuse_start = false;
std::string last_error;
// The tick at which frame 0 would have played had there been no pause.
uint32_t headless_start_tick = 0;
uint64_t headless_frames_played = 0;
std::vector<uint8_t> headless_played;
// At most one of these two is true: Platform_Audio_Open closes both before it sets either.
bool device_open = false;
bool headless_open = false;

// Under the ring's lock: takes count bytes from the play position onward.
void take_locked(uint8_t* out, uint32_t count)
{
    AudioRing& r = Audio_Ring;
    const uint32_t size = static_cast<uint32_t>(r.bytes.size());
    while (count > 0 && size > 0) {
        // Each pass stops at the ring's end. With 8 bytes, play at 6 and a count of 4, it takes 2,
        // wraps to 0, takes 2 more and leaves play at 2. A null out only moves the position.
        const uint32_t run = std::min(count, size - r.play);
        if (out) {
            std::memcpy(out, r.bytes.data() + r.play, run);
            out += run;
        }
        r.play = (r.play + run) % size;
        count -= run;
    }
    r.last_move_tick.store(Platform_Get_Tick_Ms());
}

// Plays frames into the sink's record while there is room, and beyond that only moves the ring on.
// It takes the ring's lock itself, so a caller already holding it would deadlock; hence also
// take_locked here and not Audio_Ring_Take.
void headless_play_frames(uint64_t frames)
{
    AudioRing& r = Audio_Ring;
    std::lock_guard<std::mutex> hold(r.lock);
    const uint64_t bytes = frames * r.bytes_per_frame;
    const size_t room =
        HEADLESS_PLAYED_LIMIT > headless_played.size() ? HEADLESS_PLAYED_LIMIT - headless_played.size() : 0;
    const size_t kept = static_cast<size_t>(std::min<uint64_t>(bytes, room));
    const size_t at = headless_played.size();
    headless_played.resize(at + kept);
    take_locked(headless_played.data() + at, static_cast<uint32_t>(kept));
    if (bytes > kept) take_locked(nullptr, static_cast<uint32_t>(bytes - kept));
    // Frames past the record's limit count too, as the real-time clock compares this total with
    // the frames due.
    headless_frames_played += frames;
}

}  // namespace

AudioDeviceBackend Audio_Device = {no_device, no_device_close, no_device_pause};

void Audio_Ring_Take(uint8_t* out, uint32_t count)
{
    std::lock_guard<std::mutex> hold(Audio_Ring.lock);
    take_locked(out, count);
}

void Platform_Audio_Use_Headless(bool headless) { use_headless = headless; }
void Platform_Audio_Headless_Clock(HeadlessAudioClock clock) { headless_clock = clock; }
void Platform_Audio_Headless_Refuse(bool open, bool start)
{
    refuse_open = open;
    refuse_start = start;
}

// An earlier output is closed first, even if the new format is then refused, so no device callback
// reads the ring while it is resized. The ring is set up before the backend opens, and stays so
// when that open fails.
bool Platform_Audio_Open(int rate, int channels, uint32_t ring_bytes)
{
    Platform_Audio_Close();
    if (rate <= 0 || (channels != 1 && channels != 2) || ring_bytes == 0) {
        last_error = "unusable sound format";
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(Audio_Ring.lock);
        Audio_Ring.bytes.assign(ring_bytes, 0);
        Audio_Ring.play = 0;
        Audio_Ring.rate = rate;
        // Two bytes a sample: 2 for mono, 4 for stereo.
        Audio_Ring.bytes_per_frame = 2u * static_cast<uint32_t>(channels);
        Audio_Ring.last_move_tick.store(Platform_Get_Tick_Ms());
    }
    if (use_headless) {
        if (refuse_open) {
            last_error = "the headless sink refused to open";
            return false;
        }
        headless_open = true;
        headless_played.clear();
        headless_frames_played = 0;
        headless_start_tick = Platform_Get_Tick_Ms();
        return true;
    }
    std::string why;
    if (!Audio_Device.Open(rate, channels, why)) {
        last_error = why;
        return false;
    }
    device_open = true;
    return true;
}

void Platform_Audio_Close()
{
    if (device_open) Audio_Device.Close();
    device_open = false;
    headless_open = false;
    Audio_Ring.playing.store(false);
}

bool Platform_Audio_Is_Open() { return device_open || headless_open; }

bool Platform_Audio_Start()
{
    if (!Platform_Audio_Is_Open()) return false;
    if (headless_open) {
        if (refuse_start) {
            last_error = "the headless sink refused to start";
            return false;
        }
        // Moves the start back by the time already played, so a pause adds no frames due: after
        // 22050 frames at 44100 Hz the start lies 500 ms ago.
        headless_start_tick = Platform_Get_Tick_Ms() - static_cast<uint32_t>(headless_frames_played * 1000 /
                                                                             static_cast<uint64_t>(Audio_Ring.rate));
    } else {
        Audio_Device.Pause(false);
    }
    Audio_Ring.playing.store(true);
    // Time spent stopped must not count as a stall once playing resumes.
    Audio_Ring.last_move_tick.store(Platform_Get_Tick_Ms());
    return true;
}

void Platform_Audio_Stop()
{
    if (device_open) Audio_Device.Pause(true);
    Audio_Ring.playing.store(false);
}

uint32_t Platform_Audio_Play_Position()
{
    AudioRing& r = Audio_Ring;
    if (!Platform_Audio_Is_Open()) return 0;
    const uint32_t now = Platform_Get_Tick_Ms();
    if (headless_open && headless_clock == HEADLESS_REAL_TIME && r.playing.load()) {
        // Counted from the start tick and not from the last call, so rounding down never adds up:
        // 100 ms at 44100 Hz makes 4410 frames due in total, and only those not yet played are
        // taken.
        const uint64_t due = static_cast<uint64_t>(now - headless_start_tick) * static_cast<uint64_t>(r.rate) / 1000;
        if (due > headless_frames_played) headless_play_frames(due - headless_frames_played);
    }
    // A device that took nothing for a while is replaced by the clock.
    const uint32_t idle = now - r.last_move_tick.load();
    if (idle > STALL_MS && !(headless_open && headless_clock == HEADLESS_MANUAL)) {
        const uint64_t frames = static_cast<uint64_t>(idle) * static_cast<uint64_t>(r.rate) / 1000;
        std::lock_guard<std::mutex> hold(r.lock);
        // Whole turns of the ring leave the position unchanged, so only the remainder is taken;
        // the max avoids a division by zero on an empty ring.
        take_locked(nullptr, static_cast<uint32_t>((frames * r.bytes_per_frame) % std::max<size_t>(r.bytes.size(), 1)));
    }
    std::lock_guard<std::mutex> hold(r.lock);
    return r.play;
}

// Looks at neither the clock mode nor the playing flag, so it moves a stopped sink too.
void Platform_Audio_Headless_Advance(uint32_t sample_frames)
{
    if (headless_open) headless_play_frames(sample_frames);
}

std::vector<uint8_t> Platform_Audio_Headless_Played()
{
    std::lock_guard<std::mutex> hold(Audio_Ring.lock);
    return headless_played;
}

void Platform_Audio_Write(uint32_t offset, const void* bytes, uint32_t count)
{
    AudioRing& r = Audio_Ring;
    std::lock_guard<std::mutex> hold(r.lock);
    const uint32_t size = static_cast<uint32_t>(r.bytes.size());
    if (size == 0) return;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    offset %= size;
    // Input longer than the ring is cut to its first size bytes. With a ring of 8, offset 14
    // becomes 6, and 4 bytes go to 6, 7, 0 and 1.
    count = std::min(count, size);
    while (count > 0) {
        const uint32_t run = std::min(count, size - offset);
        std::memcpy(r.bytes.data() + offset, from, run);
        from += run;
        offset = (offset + run) % size;
        count -= run;
    }
}

void Platform_Audio_Fill_Silence()
{
    std::lock_guard<std::mutex> hold(Audio_Ring.lock);
    // Zero is silence for signed 16-bit samples; the play position stays where it is.
    std::fill(Audio_Ring.bytes.begin(), Audio_Ring.bytes.end(), 0);
}

std::vector<uint8_t> Platform_Audio_Ring_Copy()
{
    std::lock_guard<std::mutex> hold(Audio_Ring.lock);
    return Audio_Ring.bytes;
}

std::string Platform_Audio_Error() { return last_error; }
