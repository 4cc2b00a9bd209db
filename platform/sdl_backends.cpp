// The SDL backends of the window and its title, the display, the input devices, the message
// boxes and the sound device, and their installation.
#include "platform/platform.h"

#include "platform/audio_internal.h"
#include "platform/sdl_internal.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

int sdl_message_box(std::string_view text, std::string_view caption, unsigned flags)
{
    // Over the picture when the window shows one; the desktop's own box before that.
    const int drawn = Sdl_Ui_Message_Box(text, caption, flags);
    // A negative result means nothing was drawn over the picture, and the SDL box below asks
    // instead.
    if (drawn >= 0) return drawn;
    // SDL wants terminated strings, which a view does not promise. The box holds only pointers, so
    // these copies must live until the call returns.
    std::string text_z(text), caption_z(caption);
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    // The low four bits choose the buttons and the next four the icon; an unknown kind gets OK
    // alone.
    unsigned kind = flags & 0x0F;
    if (kind == MESSAGE_BOX_YES_NO) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MESSAGE_BOX_RESULT_YES, "Yes"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MESSAGE_BOX_RESULT_NO, "No"};
    } else {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MESSAGE_BOX_RESULT_OK, "OK"};
        if (kind == MESSAGE_BOX_OK_CANCEL)
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MESSAGE_BOX_RESULT_CANCEL, "Cancel"};
    }
    Uint32 sdl_flags = (flags & 0xF0) == MESSAGE_BOX_ICON_ERROR     ? SDL_MESSAGEBOX_ERROR
                       : (flags & 0xF0) == MESSAGE_BOX_ICON_WARNING ? SDL_MESSAGEBOX_WARNING
                                                                    : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData box{sdl_flags, nullptr, caption_z.c_str(), text_z.c_str(), count, buttons, nullptr};
    int answer = 0;
    // Button ids are the MESSAGE_BOX_RESULT values themselves, so the answer needs no translation;
    // -1 also reports that the box could not be shown.
    return SDL_ShowMessageBox(&box, &answer) != 0 ? -1 : answer;
}

}  // namespace

bool Platform_Sdl_Display_Named()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        if (value && value[0]) return true;
    }
    return false;
}

void Platform_Use_Sdl_Backends()
{
    // Only fills the backend tables. SDL_Quit is stored here, not called.
    Platform_Backends = {Platform_Window_Apply_Title, sdl_message_box, SDL_Quit};
    Window_Device = Sdl_Window_Device;
    Video_Device = Sdl_Video_Device;
    Input_Device = Sdl_Input_Device;
    Audio_Device = {Audio_Device_Open, Audio_Device_Close, Audio_Device_Pause};
    Ui_Backend = Sdl_Ui_Backend;
}
