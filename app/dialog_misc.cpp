// The about box, the colour adjustment and the general options.
#include "app/app.h"

#include "core/core.h"
#include "host/host.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstring>

namespace {

constexpr const char* PROGRAM_VERSION = "1.0";

// ---- About ----

bool draw_about(void*)
{
    Ui_Image(Logo_Pixels(), LOGO_WIDTH, LOGO_HEIGHT, Pixel_Format & 1);
    Ui_Text(std::string("Vesk Duo ") + PROGRAM_VERSION);
    Ui_Text("A desktop emulator of the 16-bit console, its CD add-on and its 32-bit add-on.");
    Ui_Spacing();
    Ui_Text("Written by the Vesk Duo engineers, in C++20 for Linux,");
    Ui_Text("with SDL2 and Dear ImGui.");
    Ui_Separator();
    if (Ui_Button("OK##ok")) {
        Hide_Cursor_After_Dialog();
        return false;
    }
    return true;
}

// Hides the cursor again when a dialog ends through the modal's Close callback. The dialogs' own
// buttons do the same in their draw functions before returning false, so a new button that closes
// a dialog must do it too.
void close_with_cursor(void*) { Hide_Cursor_After_Dialog(); }

// Shared by the three dialogs here. `context` is handed to both callbacks and may point at a local
// variable of the caller, so it must stay valid until Platform_Run_Modal returns.
void run(const std::string& title, bool (*draw)(void*), void (*close)(void*), void* context)
{
    ModalDialog modal;
    modal.Title = title;
    modal.Draw = draw;
    modal.Close = close;
    modal.Context = context;
    Platform_Run_Modal(modal);
}

// ---- Colour adjustment ----

void apply_colours(void* context) { Apply_Color_Controls(*static_cast<ColorControls*>(context)); }

// The sliders and checkboxes change only the caller's ColorControls. Nothing reaches the
// emulator's settings until Apply, and Close drops changes that were not applied.
bool draw_colours(void* context)
{
    ColorControls& c = *static_cast<ColorControls*>(context);
    // The scale is drawn as text because the sliders hold 0 to 200, with 100 as the neutral
    // middle: a stored 150 stands at +50.
    Ui_Text("-100                0               +100");
    Ui_Slider(Translate_Label("Contrast") + "##contrast", c.Contrast, 0, 200);
    Ui_Slider(Translate_Label("Brightness") + "##brightness", c.Brightness, 0, 200);
    Ui_Checkbox(Translate_Label("Greyscale") + "##greyscale", c.Greyscale);
    Ui_Checkbox(Translate_Label("Invert") + "##invert", c.Invert);
    Ui_Separator();
    // Applying can run an emulated frame, so it waits until the dialog's own frame is finished. It
    // then reads the controls through the pointer, not from a copy made at the press.
    if (Ui_Button(Translate_Label("Apply", "&Apply") + "##apply")) Platform_Ui_After_Frame(apply_colours, &c);
    Ui_Same_Line();
    // Only the controls go back to their defaults; Apply is still needed to put them into effect.
    if (Ui_Button(Translate_Label("Default", "&Default") + "##default")) c = Default_Color_Controls();
    Ui_Same_Line();
    if (Ui_Button(Translate_Label("Close", "&Close") + "##close")) {
        Hide_Cursor_After_Dialog();
        Build_Menus();
        return false;
    }
    return true;
}

// ---- General options ----

struct OptionControls {
    // Working copies of the settings, so that Cancel can drop them. General_Options_Dialog fills
    // them by position: changing the order here means changing it there.
    int Auto_Fix_Checksum, Auto_Pause, Fast_Blur, Show_Led;
    int Fps_On, Fps_Double, Fps_Transparent, Fps_Colour;
    int Message_On, Message_Double, Message_Transparent, Message_Colour;
    int Effect_Colour;
};

int bit(int style, int mask) { return (style & mask) ? 1 : 0; }
int with_style(int style, int double_size, int transparent, int colour)
{
    // Clears the fields this dialog edits and keeps the other bits of the style. The colour lies
    // in bits 1 and 2 (mask 0x06): colour 2 is stored as 4, and (4 >> 1) & 3 reads 2 again.
    style &= ~(STYLE_DOUBLE | STYLE_TRANSPARENT | 0x06);
    return style | (double_size ? STYLE_DOUBLE : 0) | (transparent ? STYLE_TRANSPARENT : 0) | ((colour & 3) << 1);
}

// The on-screen text's group: shown or not, its size, its transparency and its colour.
void text_style_group(const char* title, const std::string& id, int& on, int& double_sized, int& transparent,
                      int& colour)
{
    Ui_Begin_Group(Translate_Label(title));
    // The FPS and Message groups use the same labels; the id after "##" keeps their controls
    // apart.
    Ui_Checkbox(Translate_Label("Enable") + "##" + id, on);
    Ui_Checkbox(Translate_Label("Double Sized") + "##" + id + " double", double_sized);
    Ui_Checkbox(Translate_Label("Transparency") + "##" + id + " transparent", transparent);
    Ui_Slider("##" + id + " colour", colour, 0, 3);
    Ui_End_Group();
}

bool draw_options(void* context)
{
    OptionControls& o = *static_cast<OptionControls*>(context);
    Ui_Begin_Group(Translate_Label("System"));
    Ui_Checkbox(Translate_Label("Auto Fix Checksum") + "##checksum", o.Auto_Fix_Checksum);
    Ui_Checkbox(Translate_Label("Auto Pause") + "##pause", o.Auto_Pause);
    Ui_Checkbox(Translate_Label("Fast Blur") + "##blur", o.Fast_Blur);
    Ui_Checkbox(Translate_Label("Show Sega-CD LED") + "##led", o.Show_Led);
    Ui_End_Group();
    text_style_group("FPS", "fps", o.Fps_On, o.Fps_Double, o.Fps_Transparent, o.Fps_Colour);
    Ui_Same_Line();
    text_style_group("Message", "message", o.Message_On, o.Message_Double, o.Message_Transparent, o.Message_Colour);
    Ui_Text(Translate_Label("Effect Color", "Intro effect color"));
    Ui_Slider("##effect colour", o.Effect_Colour, 0, 7);
    Ui_Separator();
    const int pressed = Ok_Cancel_Help_Buttons("helpmisc.html");
    // Without OK or Cancel the dialog stays open. Both buttons go on to hide the cursor and close,
    // but only OK copies the controls into the settings.
    if (pressed == DIALOG_BUTTON_NONE) return true;
    Hide_Cursor_After_Dialog();
    if (pressed == DIALOG_BUTTON_OK) {
        Auto_Fix_Checksum = o.Auto_Fix_Checksum;
        Auto_Pause = o.Auto_Pause;
        Fast_Blur = o.Fast_Blur;
        Show_Led = o.Show_Led;
        Fps_Display_On = o.Fps_On;
        Fps_Style = with_style(Fps_Style, o.Fps_Double, o.Fps_Transparent, o.Fps_Colour);
        Show_Messages = o.Message_On;
        Message_Style = with_style(Message_Style, o.Message_Double, o.Message_Transparent, o.Message_Colour);
        Idle_Effect_Color = o.Effect_Colour & 7;
        // Comes after the assignments, so the menus are built from the new values.
        Build_Menus();
    }
    return false;
}

}  // namespace

void About_Dialog()
{
    Show_Cursor_For_Dialog();
    run("About Vesk Duo", draw_about, close_with_cursor, nullptr);
}

ColorControls Read_Color_Controls() { return {Contrast, Brightness, Greyscale ? 1 : 0, Invert_Colors ? 1 : 0}; }

ColorControls Default_Color_Controls() { return {100, 100, 0, 0}; }

// The settings and colour tables change even with no game loaded. With a game running, one frame
// is emulated at once to show the result.
void Apply_Color_Controls(const ColorControls& controls)
{
    Contrast = controls.Contrast;
    Brightness = controls.Brightness;
    Greyscale = controls.Greyscale;
    Invert_Colors = controls.Invert;
    Rebuild_Color_Tables();
    if (!Current_Rom) return;
    // Set before the pause test, so a paused game keeps the mark for its next frame.
    Vdp_State.Cram_Dirty = 1;
    // Running a frame here would move a paused game forward.
    if (Emulation_Paused) return;
    Run_One_Frame();
    // The frame's sound is not played: the next frame would add to it and play it twice.
    std::memset(Mix_Buffer_Left, 0, sizeof Mix_Buffer_Left);
    std::memset(Mix_Buffer_Right, 0, sizeof Mix_Buffer_Right);
}

void Color_Adjust_Dialog()
{
    Load_Language_List();
    Show_Cursor_For_Dialog();
    ColorControls controls = Read_Color_Controls();
    run("Color Adjust", draw_colours, close_with_cursor, &controls);
}

void General_Options_Dialog()
{
    Load_Language_List();
    Show_Cursor_For_Dialog();
    // On/off settings are reduced to 0 or 1 for the checkboxes, and the colours are taken out of
    // the style words: a style with both bits of 0x06 set gives colour 3.
    OptionControls controls{Auto_Fix_Checksum ? 1 : 0,
                            Auto_Pause ? 1 : 0,
                            Fast_Blur ? 1 : 0,
                            Show_Led ? 1 : 0,
                            Fps_Display_On ? 1 : 0,
                            bit(Fps_Style, STYLE_DOUBLE),
                            bit(Fps_Style, STYLE_TRANSPARENT),
                            (Fps_Style >> 1) & 3,
                            Show_Messages ? 1 : 0,
                            bit(Message_Style, STYLE_DOUBLE),
                            bit(Message_Style, STYLE_TRANSPARENT),
                            (Message_Style >> 1) & 3,
                            Idle_Effect_Color & 7};
    run("Misc", draw_options, close_with_cursor, &controls);
}
