// The controllers dialog: a pad or a teamplayer on each port, three or six buttons for each pad,
// and the keys of each player redefined one by one.
#include "app/app.h"

#include "core/pad_ports.h"
#include "host/host.h"
#include "platform/input.h"

#include <cstdio>

namespace {

struct ControllersDialog {
    ControllerChoices Choices;
    bool Input_Open;
    char Group_Text[64];
    KeyPromptDialog Prompt;
    int Redefining;   // the row whose keys are asked for after the frame
    bool Quit_Asked;  // the main window's close button stopped a key wait
};

ControllersDialog* Running = nullptr;

// While a key is awaited the dialog is drawn again; the main window's close button ends the wait.
void redraw_while_waiting(KeyPromptDialog*)
{
    ControllersDialog* d = Running;
    if (d && Platform_Ui_Close_Pending() && !d->Quit_Asked) {
        d->Quit_Asked = true;
        Platform_Request_Quit(true);
    }
    Platform_Ui_Redraw();
}

void redefine(void* context)
{
    ControllersDialog& d = *static_cast<ControllersDialog*>(context);
    const PlayerRow& player = Player_Rows[size_t(d.Redefining)];
    std::snprintf(d.Group_Text, sizeof d.Group_Text, "SETTING KEYS %s", player.Name);
    d.Quit_Asked = false;
    Redefine_Keys(&d.Prompt, player.Record, d.Choices.Pad[d.Redefining]);
    // A wait stopped by the close button does not quit: the dialog closes as by its close box.
    if (d.Quit_Asked) Platform_Request_Quit(false);
    std::snprintf(d.Group_Text, sizeof d.Group_Text, "SETTING KEYS");
}

void help(void*) { Dialog_Help("helpjoypads.html"); }

bool draw(void* context)
{
    ControllersDialog& d = *static_cast<ControllersDialog*>(context);
    if (d.Input_Open) {
        Ui_Text_Wrapped(Translate_Label(
            "Controller info 1", "Player 1-B 1-C and 1-D are enabled only if a teamplayer is connected to port 1"));
        Ui_Text_Wrapped(Translate_Label(
            "Controller info 2", "Player 2-B 2-C and 2-D are enabled only if a teamplayer is connected to port 2"));
        Ui_Text_Wrapped(Translate_Label("Controller info 3",
                                        "Only a few games support teamplayer (games which have 4 players support), so "
                                        "don't forget to use the \"load config\" and \"save config\" possibility :)"));
        static const std::vector<std::string> port_kinds = {"pad", "teamplayer"};
        static const std::vector<std::string> pad_kinds = {"3 buttons", "6 buttons"};
        for (int port = 0; port < 2; ++port) {
            Ui_Begin_Group(port == 0 ? "Port 1" : "Port 2");
            Ui_Combo("##port" + std::to_string(port + 1), d.Choices.Port[port], port_kinds);
            for (int row = port * 4; row < port * 4 + 4; ++row) {
                Ui_Text(Player_Rows[size_t(row)].Title);
                Ui_Same_Line();
                Ui_Combo("##pad" + std::to_string(row), d.Choices.Pad[row], pad_kinds);
                Ui_Same_Line();
                if (Ui_Button("Redefine Keys##" + std::to_string(row))) {
                    d.Redefining = row;
                    Platform_Ui_After_Frame(redefine, &d);
                }
            }
            Ui_End_Group();
            if (port == 0) Ui_Same_Line();
        }
    }
    Ui_Begin_Group(d.Group_Text);
    Ui_Text(d.Prompt.Prompt[0] ? d.Prompt.Prompt : " ");
    Ui_Text(d.Prompt.Second_Line[0] ? d.Prompt.Second_Line : " ");
    Ui_End_Group();
    if (Ui_Button("OK##ok")) {
        if (d.Input_Open) Store_Controller_Choices(d.Choices);
        Close_Input_Devices();
        return false;
    }
    Ui_Same_Line();
    if (Ui_Button("Help##help")) Platform_Ui_After_Frame(help, nullptr);
    return true;
}

void close(void*) { Close_Input_Devices(); }

}  // namespace

constinit const std::array<PlayerRow, 8> Player_Rows = {{
    {"P1", "Player 1", 0, &Pad_Port_1.Type},
    {"P1B", "Player 1-B", 2, &Team_Pad_1B.Type},
    {"P1C", "Player 1-C", 3, &Team_Pad_1C.Type},
    {"P1D", "Player 1-D", 4, &Team_Pad_1D.Type},
    {"P2", "Player 2", 1, &Pad_Port_2.Type},
    {"P2B", "Player 2-B", 5, &Team_Pad_2B.Type},
    {"P2C", "Player 2-C", 6, &Team_Pad_2C.Type},
    {"P2D", "Player 2-D", 7, &Team_Pad_2D.Type},
}};

ControllerChoices Read_Controller_Choices()
{
    ControllerChoices choices{};
    choices.Port[0] = (Pad_Port_1.Type & PAD_TYPE_TEAMPLAYER) ? 1 : 0;
    choices.Port[1] = (Pad_Port_2.Type & PAD_TYPE_TEAMPLAYER) ? 1 : 0;
    for (int row = 0; row < 8; ++row)
        choices.Pad[row] = (*Player_Rows[size_t(row)].Type & PAD_TYPE_SIX_BUTTONS) ? 1 : 0;
    return choices;
}

void Store_Controller_Choices(const ControllerChoices& choices)
{
    for (int row = 0; row < 8; ++row) {
        const bool port = row == 0 || row == 4;
        const uint32_t six = uint32_t(choices.Pad[row] & 1);
        *Player_Rows[size_t(row)].Type = port ? (uint32_t(choices.Port[row / 4] & 1) << 4) | six : six;
    }
    Build_Teamplayer_Tables();
}

void Controllers_Dialog()
{
    Show_Cursor_For_Dialog();
    ControllersDialog dialog{};
    dialog.Choices = Read_Controller_Choices();
    std::snprintf(dialog.Group_Text, sizeof dialog.Group_Text, "SETTING KEYS");
    dialog.Prompt.Has_Controls = 1;
    dialog.Prompt.Redraw = redraw_while_waiting;
    // The devices are the dialog's while it is shown; the command opens them again afterwards.
    dialog.Input_Open = Open_Input_Devices() != 0;
    ModalDialog modal;
    modal.Title = "Controllers";
    modal.Draw = draw;
    modal.Close = close;
    modal.Context = &dialog;
    Running = &dialog;
    Platform_Run_Modal(modal);
    Running = nullptr;
}
