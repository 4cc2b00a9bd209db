#include "platform/platform.h"

#include <SDL.h>
#include <cstdio>

namespace {
bool Recording = false;
int Scripted_Answer = MESSAGE_BOX_RESULT_OK;
std::vector<RecordedMessageBox> Recorded;
}  // namespace

int Platform_Message_Box(std::string_view text, std::string_view caption, unsigned flags)
{
    if (Recording) {
        Recorded.push_back({std::string(text), std::string(caption), flags});
        return Scripted_Answer;
    }
    std::string text_z(text), caption_z(caption);
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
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
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        // No display (headless): the text still reaches the user on the terminal.
        std::fprintf(stderr, "%s: %s\n", caption_z.c_str(), text_z.c_str());
        return buttons[0].buttonid;
    }
    return answer;
}

void Platform_Set_Message_Box_Recording(bool recording, int scripted_answer)
{
    Recording = recording;
    Scripted_Answer = scripted_answer;
}

const std::vector<RecordedMessageBox>& Platform_Recorded_Message_Boxes() { return Recorded; }
void Platform_Clear_Recorded_Message_Boxes() { Recorded.clear(); }
