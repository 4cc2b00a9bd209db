// The SDL2 audio device behind the looping sound buffer. Its callback runs on SDL's audio
// thread and only copies out of the ring, under the ring's lock.
#include "platform/audio_internal.h"

#include <SDL.h>

namespace {

SDL_AudioDeviceID device = 0;

void SDLCALL feed(void*, Uint8* stream, int length)
{
    if (length > 0) Audio_Ring_Take(stream, static_cast<uint32_t>(length));
}

}  // namespace

bool Audio_Device_Open(int rate, int channels, std::string& why)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    // About 12 ms a callback at 44100 Hz: fine enough for a segment of one frame.
    want.samples = rate > 22050 ? 512 : 256;
    want.callback = feed;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void Audio_Device_Close()
{
    if (device != 0) SDL_CloseAudioDevice(device);  // waits for a running callback
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio_Device_Pause(bool pause)
{
    if (device != 0) SDL_PauseAudioDevice(device, pause ? 1 : 0);
}
