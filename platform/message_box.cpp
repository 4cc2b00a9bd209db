/*
 * Shows a message box through the installed backend, or stands in for it. Recording comes first:
 * the box is stored and the scripted answer returned, with nothing shown. Otherwise the backend is
 * asked, and when it gives a negative answer, or the terminal setting skips it, the text goes to
 * standard error and a default button is returned.
 */
#include "platform/platform.h"

#include "platform/window_internal.h"

#include <cstdio>

namespace {
void keep_title_only(const std::string&) {}
int no_message_box_shown(std::string_view, std::string_view, unsigned) { return -1; }
void nothing_to_release() {}

bool Recording = false;
bool On_Terminal = false;
int Scripted_Answer = MESSAGE_BOX_RESULT_OK;
std::vector<RecordedMessageBox> Recorded;
}  // namespace

// constinit fixes the table at compile time, so start-up code in other files cannot run before it
// is filled.
constinit PlatformBackends Platform_Backends = {keep_title_only, no_message_box_shown, nothing_to_release};

int Platform_Message_Box(std::string_view text, std::string_view caption, unsigned flags)
{
    if (Recording) {
        Recorded.push_back({std::string(text), std::string(caption), flags});
        return Scripted_Answer;
    }
    const int answer = On_Terminal ? -1 : Platform_Backends.Show_Message_Box(text, caption, flags);
    if (answer >= 0) return answer;
    // No display (headless), or a script that cannot close a box: the text still reaches the user
    // on the terminal, and the box takes its default button.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    return (flags & 0x0F) == MESSAGE_BOX_YES_NO ? MESSAGE_BOX_RESULT_YES : MESSAGE_BOX_RESULT_OK;
}

void Platform_Set_Message_Box_Recording(bool recording, int scripted_answer)
{
    // Earlier recordings are kept; only Platform_Clear_Recorded_Message_Boxes empties the list.
    Recording = recording;
    Scripted_Answer = scripted_answer;
}

void Platform_Set_Message_Boxes_On_Terminal(bool on_terminal) { On_Terminal = on_terminal; }

const std::vector<RecordedMessageBox>& Platform_Recorded_Message_Boxes() { return Recorded; }
void Platform_Clear_Recorded_Message_Boxes() { Recorded.clear(); }
