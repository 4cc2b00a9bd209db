// The handlers behind the commands that change a setting: each flips or sets it, tells the
// player on screen and rebuilds the menus so that the check marks follow. A few do more: the
// render mode moves between window and full screen, the country re-times the console, the
// sound handlers re-create the chips and the output.
#include "app/app.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>

namespace {

// One flag flipped: its message, and the menus rebuilt unless said otherwise.
template <typename Flag> int toggle(Flag& value, const char* when_set, const char* when_cleared, bool menus = true)
{
    // Any nonzero value counts as set and becomes 0, so the flag is 0 or 1 afterwards. The flag's
    // type is a template parameter because the flags are not all of one type.
    value = value ? 0 : 1;
    Show_Translated_Message(value ? when_set : when_cleared, 1000);
    // Callers pass false when they rebuild the menus themselves after further work, as
    // Toggle_Ym2612_Improvement and Toggle_Stereo do, or when no rebuild follows, as with the DAC
    // and PSG improvements.
    if (menus) Build_Menus();
    return 1;
}

// A chip's output flag: the player's choice, written to the settings file from now on.
template <typename Flag> int toggle_output(SoundKey key, Flag& value, const char* when_set, const char* when_cleared)
{
    Sound_Key_Set_By_Player(key);
    return toggle(value, when_set, when_cleared);
}

int ym2612_clock() { return Region_Pal ? YM2612_CLOCK_PAL : YM2612_CLOCK_NTSC; }

// Moves the PCM, CD audio and PWM flags together with the master sound switch; the YM2612, PSG and
// DAC flags are not touched here.
void set_add_on_sound_flags(int on)
{
    Pcm_Enabled = Cd_Audio_Enabled = on;
    Pwm.Pwm_Enabled = uint8_t(on);
}

// Sound setting changed: the output restarted with it; 0 (the menus not rebuilt) when it fails.
int restart_and_rebuild()
{
    if (!Restart_Sound_With_Add_Ons()) return 0;
    Build_Menus();
    return 1;
}

// Names the console as its region does. Overseas at 60 Hz gives Genesis or SegaCD, while Japan and
// PAL give Megadrive or MegaCD; the 32X title depends on PAL alone. Without a game the title
// stays.
void set_window_title_for_region()
{
    if (!Current_Rom) return;
    const bool overseas_ntsc = Region_Overseas && !Region_Pal;
    if (Console_Genesis_On) {
        Set_Console_Window_Title(overseas_ntsc ? "Vesk Duo - Genesis : %s" : "Vesk Duo - Megadrive : %s", *Current_Rom);
    } else if (Console_32X_On) {
        Set_Console_Window_Title(Region_Pal ? "Vesk Duo - 32X (PAL) : %s" : "Vesk Duo - 32X (NTSC) : %s", *Current_Rom);
    } else if (Console_Sega_Cd_On) {
        // This branch formats the title itself from Rom_Name, cutting it at 255 characters, where
        // the others hand the format and the ROM to Set_Console_Window_Title.
        char title[256];
        std::snprintf(title, sizeof title, overseas_ntsc ? "Vesk Duo - SegaCD : %s" : "Vesk Duo - MegaCD : %s",
                      Rom_Name);
        Platform_Set_Window_Title(title);
    }
}

}  // namespace

int Toggle_Z80()
{
    // Flips the lowest bit alone, because Z80_State may carry other bits that must survive.
    Z80_State ^= 1;
    Show_Translated_Message((Z80_State & 1) ? "Z80 Enabled" : "Z80 Disabled", 1000);
    Build_Menus();
    return 1;
}
int Toggle_Ym2612() { return toggle_output(SOUND_KEY_YM2612, Ym2612_Enabled, "YM2612 Enabled", "YM2612 Disabled"); }
int Toggle_Psg() { return toggle_output(SOUND_KEY_PSG, Psg_Enabled, "PSG Enabled", "PSG Disabled"); }
int Toggle_Dac() { return toggle_output(SOUND_KEY_DAC, Dac_Enabled, "DAC Enabled", "DAC Disabled"); }
int Toggle_Pcm() { return toggle_output(SOUND_KEY_PCM, Pcm_Enabled, "PCM Sound Enabled", "PCM Sound Disabled"); }
int Toggle_Pwm() { return toggle_output(SOUND_KEY_PWM, Pwm.Pwm_Enabled, "PWM Sound Enabled", "PWM Sound Disabled"); }
int Toggle_Cd_Audio()
{
    return toggle_output(SOUND_KEY_CD_AUDIO, Cd_Audio_Enabled, "CD Audio Enabled", "CD Audio Sound Disabled");
}
int Toggle_Dac_Improvement()
{
    return toggle(Dac_Improvement, "Improved DAC sound (voices)", "Normal DAC sound", false);
}
int Toggle_Psg_Improvement() { return toggle(Psg_Improvement, "Improved PSG sound", "Normal PSG sound", false); }
int Toggle_Dac_Interpolation()
{
    return toggle(Dac_Interpolation, "YM2612 DAC Interpolation Enabled", "YM2612 DAC Interpolation Disabled");
}
int Toggle_Ym2612_8bit_Output()
{
    return toggle(Ym2612_8bit_Output, "YM2612 8bits Output Enabled", "YM2612 8bits Output Disabled");
}
int Toggle_Fast_Blur()
{
    Cleared_Width_Mode = 1;
    return toggle(Fast_Blur, "Fast Blur Enabled", "Fast Blur Disabled");
}

// Window and full screen each have their own setting, and the one for the current mode is flipped.
// In full screen the display is shut down before the change and set up again after it, and the
// result is that of the new setup; in a window the new value is passed on directly.
int Toggle_VSync()
{
    int& vsync = Full_Screen == 1 ? VSync_Full_Screen : VSync_Windowed;
    if (Full_Screen == 1) End_DirectDraw();
    // Turns any nonzero value into 0 and 0 into 1.
    vsync = 1 - (vsync ? 1 : 0);
    Show_Translated_Message(vsync ? "Vertical Sync Enabled" : "Vertical Sync Disabled", 1000);
    Build_Menus();
    if (Full_Screen == 1) return Init_DirectDraw();
    Platform_Video_Set_VSync(vsync != 0);
    return 1;
}

// A value of -1 means automatic; any other number is stored as it is and shown in the message.
int Choose_Frame_Skip(int frame_skip)
{
    Frame_Skip = frame_skip;
    if (frame_skip == -1)
        Show_Translated_Message("Frame skip set to Auto", 1500);
    else
        Show_Screen_Message(Translate_With_Number("Frame skip set to %d", frame_skip).c_str(), 1500);
    Build_Menus();
    return 1;
}

int Set_State_Slot(int slot)
{
    // Must come before State_Slot_Occupied, which takes no argument and so has to learn the slot
    // from the global.
    State_Slot = slot;
    const char* key = State_Slot_Occupied() ? "SLOT %d [OCCUPIED]" : "SLOT %d [EMPTY]";
    Show_Screen_Message(Translate_With_Number(key, slot).c_str(), 1500);
    Build_Menus();
    return 1;
}

int Toggle_Stretch()
{
    // Full-screen modes above 1 refuse the change: the flag, the message and the menus stay as
    // they are.
    if (Full_Screen == 1 && Render_Mode_Full_Screen > 1) return 0;
    Cleared_Width_Mode = 1;
    return toggle(Stretch, "Stretched mode", "Correct ratio mode");
}

// Stores the value it is given instead of flipping the current one, so calling it twice with 1
// leaves the limit on.
int Toggle_Sprite_Limit(int value)
{
    Sprite_Limit = value;
    Show_Translated_Message(value ? "Sprite Limit Enabled" : "Sprite Limit Disabled", 1000);
    Build_Menus();
    return 1;
}

// Choosing the view already shown turns the debug display off. With Debug_Mode at 3, asking for 3
// gives 0 and asking for 2 gives 2. Without a game nothing happens and 0 is returned.
int Set_Debug_View(int view)
{
    if (!Current_Rom) return 0;
    Cleared_Width_Mode = 1;
    Silence_Sound_Buffer();
    Debug_Mode = view == Debug_Mode ? 0 : view;
    Build_Menus();
    return 1;
}

int Set_Perfect_Synchro()
{
    // Comes first because the message below is chosen from the state that this call leaves in
    // Perfect_Synchro.
    Toggle_SegaCD_Synchro();
    if (Perfect_Synchro)
        Show_Screen_Message(
            Translate_Text("SegaCD perfect synchro mode (SLOW)", "SegaCD perfect synchro mode (slower)").c_str(), 1500);
    else
        Show_Translated_Message("SegaCD normal mode", 1500);
    Build_Menus();
    return 1;
}

// A negative code removes the cart, and any other plugs one in with the size taken from its low
// two bits.
int Set_Ram_Cart_Size(int code)
{
    if (code < 0) {
        // Passes the current size along, so removing the cart does not ask for a different one.
        Set_Ram_Cart(0, Ram_Cart_Size);
        Show_Translated_Message("SegaCD SRAM cart removed", 1500);
    } else {
        Set_Ram_Cart(1, code & 3);
        // The filled-in text is its own key: each size has a translation of its own.
        char text[64];
        // The size is read back after Set_Ram_Cart has run: a Ram_Cart_Size of 0 gives 8 and one
        // of 2 gives 8 << 2 = 32.
        std::snprintf(text, sizeof text, "SegaCD SRAM cart plugged (%d Kb)", 8 << Ram_Cart_Size);
        Show_Translated_Message(text, 1500);
    }
    Build_Menus();
    return 1;
}

int Toggle_Ym2612_Improvement()
{
    // The menus wait until the chip has been set up again below.
    toggle(Ym2612_Improvement, "High Quality YM2612 emulation", "Normal YM2612 emulation", false);
    uint8_t registers[512];
    // Ym_Init sets the chip up anew with the changed quality flag, so its registers are read out
    // before and written back after; in another order the music playing would lose its instruments
    // and notes.
    Ym_Save_Regs(registers);
    Ym_Init(ym2612_clock(), Sound_Rate, Ym2612_Improvement);
    Ym_Restore_Regs(registers);
    Build_Menus();
    return 1;
}

int Toggle_Romeo()
{
    // Every channel keyed off first, so that no note hangs on the card or in the chip.
    for (int channel : {0, 1, 2, 4, 5, 6}) {
        // Register 0x28 is the YM2612's key on and off register. Its channel codes skip 3, hence 0
        // to 2 and 4 to 6, and a value with just the channel in it has all four operator bits
        // clear, which releases the note. This runs while Romeo_Enabled still has its old value.
        Ym_Write(0, 0x28);
        Ym_Write(1, uint32_t(channel));
    }
    return toggle_output(SOUND_KEY_ROMEO, Romeo_Enabled, "ROMEO Enabled", "ROMEO Disabled");
}

// Switches the whole output. Turning it on can fail, and then the function leaves early with 0,
// before the keys are marked as the player's choice and before the menus are rebuilt.
int Toggle_Sound()
{
    if (Sound_Enabled) {
        Disable_Sound_Output();
        set_add_on_sound_flags(0);
        Show_Translated_Message("Sound Disabled", 1500);
    } else {
        if (!Enable_Sound_Output()) {
            // The add-on flags are cleared so that they agree with an output that did not start.
            set_add_on_sound_flags(0);
            return 0;
        }
        if (Console_Sega_Cd_On) Set_Pcm_Rate(Sound_Rate);
        // Sound needs the Z80 running, so a disabled one is switched on. Toggle_Z80 shows its own
        // message, and the sound message follows it.
        if (!(Z80_State & 1)) Toggle_Z80();
        set_add_on_sound_flags(1);
        Show_Translated_Message("Sound Enabled", 1500);
    }
    // A toggle that went through sets the output and every chip flag.
    for (int key = 0; key < SOUND_KEY_COUNT; ++key) Sound_Key_Set_By_Player(SoundKey(key));
    Build_Menus();
    return 1;
}

// The shared restart for a changed rate, stereo mode or region. On failure it calls
// Keep_Sound_On_For_Next_Run and returns 0, which the callers pass on. The PCM rate is set again
// after a successful restart, and for Sega CD alone.
int Restart_Sound_With_Add_Ons()
{
    if (!Restart_Sound_Output()) {
        Keep_Sound_On_For_Next_Run();
        return 0;
    }
    if (Console_Sega_Cd_On) Set_Pcm_Rate(Sound_Rate);
    return 1;
}

int Set_Sound_Rate(int index)
{
    static constexpr int RATES[3] = {11025, 22050, 44100};
    // An index outside 0 to 2 keeps the current rate and shows no message, yet the output is still
    // restarted below.
    if (index >= 0 && index < 3) {
        Sound_Rate = RATES[index];
        char key[40];
        // The finished text is the translation key, so each rate has its own: index 2 looks up
        // "Sound rate set to 44100".
        std::snprintf(key, sizeof key, "Sound rate set to %d", Sound_Rate);
        Show_Translated_Message(key, 2500);
    }
    return restart_and_rebuild();
}

int Toggle_Stereo()
{
    // The flag stays flipped even when the restart fails; the menus are left to
    // restart_and_rebuild, which skips them in that case.
    toggle(Sound_Stereo, "Stereo sound", "Mono sound", false);
    return restart_and_rebuild();
}

// Sets the mode and drawing routine kept for a window or for full screen, then moves the display
// there if needed. A nonzero force asks for the full rebuild even where changing the routine would
// do.
int Set_Render_Mode(int full_screen, int mode, int force)
{
    int& setting = full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed;
    PresentRoutine& routine = full_screen ? Present_Full_Screen : Present_Windowed;
    // A copy, because setting is a reference that is overwritten before the old mode is compared.
    const int old = setting;
    Cleared_Width_Mode = 1;
    const RenderModeChoice choice = Choose_Render_Mode(mode, old, Has_Mmx);
    // The mode stored is the one Choose_Render_Mode returns, which takes the old mode and MMX
    // support into account and need not be the one asked for.
    setting = choice.Mode;
    routine = choice.Routine;
    if (choice.Message) Show_Translated_Message(choice.Message, 1500);
    // Modes 2 to 9 share one surface size: only the routine changes.
    if (full_screen == Full_Screen && mode >= 2 && old >= 2 && !force) {
        // The display is already in the right place with the right surface, so it is neither shut
        // down nor set up again.
        Build_Menus();
        return 1;
    }
    // Shut down while Full_Screen still tells of the old display; the flag changes next and
    // Init_DirectDraw then builds for the new one.
    End_DirectDraw();
    if (Sound_Initialised) Silence_Sound_Buffer();
    Full_Screen = full_screen ? 1 : 0;
    // Mode 0 is drawn at single size and the others at double. The size is applied to the window
    // alone.
    const int width = setting == 0 ? 320 : 640, height = setting == 0 ? 240 : 480;
    if (Full_Screen) {
        Platform_Show_Cursor(false);
    } else {
        Platform_Show_Cursor(true);
        Platform_Set_Window_Client_Size(width, height);
        Platform_Set_Window_Position(Window_X, Window_Y);
    }
    Build_Menus();
    return Init_DirectDraw();
}

// Sets the region flags, then brings chips, video timing, sound output, title and menus into line
// with them. The flags come first because everything after reads them or depends on them.
int Set_Country(int country)
{
    Cleared_Width_Mode = 1;
    Country = country;
    switch (country) {
        // Countries 0 to 3 are Japan at 60 Hz, USA, Europe and Japan at 50 Hz, as the message
        // further down spells out.
        case 0: Region_Overseas = 0, Region_Pal = 0; break;
        case 1: Region_Overseas = 1, Region_Pal = 0; break;
        case 2: Region_Overseas = 1, Region_Pal = 1; break;
        case 3: Region_Overseas = 0, Region_Pal = 1; break;
        default:
            // Any other number, such as -1, means automatic: cartridge games are judged by their
            // header and Sega CD through the choice of BIOS. With no console running the region
            // flags stay as they were.
            if (Console_Genesis_On || Console_32X_On)
                Detect_Country_From_Header();
            else if (Console_Sega_Cd_On)
                Select_Sega_Cd_Bios();
            break;
    }
    // The timing of the region; the chips keep their registers through the new clocks.
    uint8_t registers[512];
    // Both chips are saved before the timing changes and restored after it, so that the game's
    // sound goes on under the new clocks.
    Ym_Save_Regs(registers);
    Psg_Save_State();
    Apply_Region_Timing();
    Apply_Sega_Cd_Region_Timing();
    if (Region_Pal)
        Vdp_Regs_32X.Bitmap_Mode &= ~0x8000u;
    else
        Vdp_Regs_32X.Bitmap_Mode |= 0x8000u;
    Ym_Restore_Regs(registers);
    Psg_Restore_State();
    // On failure the new region and timing remain in force, but the message, title and menus are
    // not updated.
    if (!Restart_Sound_With_Add_Ons()) return 0;
    const char* message = Region_Overseas ? (Region_Pal ? "Europe system (50 FPS)" : "USA system (60 FPS)")
                                          : (Region_Pal ? "Japan system (50 FPS)" : "Japan system (60 FPS)");
    Show_Translated_Message(message, 1500);
    set_window_title_for_region();
    Build_Menus();
    return 1;
}

// Moves the entry at the index to the front and keeps the others in their order: with 0, 1, 2 and
// index 2 the result is 2, 0, 1. An index outside 0 to 2 changes nothing and returns 0.
int Set_Country_Order(int index)
{
    if (index < 0 || index > 2) return 0;
    const int picked = Country_Order[index];
    // Works downwards from the index, so each entry is copied before it is overwritten; the picked
    // one was saved above.
    for (int i = index; i > 0; --i) Country_Order[i] = Country_Order[i - 1];
    Country_Order[0] = picked;
    // A new order matters at once only under automatic detection, so the region is then detected
    // again. A country chosen by hand stays.
    if (Country == -1) Set_Country(-1);
    static constexpr const char* NAMES[3] = {"USA", "JAP", "EUR"};
    // An entry outside 0 to 2 is shown as EUR, which also keeps the index inside NAMES.
    auto name = [](int entry) { return entry >= 0 && entry <= 2 ? NAMES[entry] : "EUR"; };
    char text[64];
    std::snprintf(text, sizeof text, "Country detec.order : %s %s %s", name(Country_Order[0]), name(Country_Order[1]),
                  name(Country_Order[2]));
    Show_Translated_Message(text, 1500);
    Build_Menus();
    return 1;
}
