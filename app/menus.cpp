// The menus, built in code from the translated texts, with check marks and greyed items that
// follow the settings: the window's menu bar, or the popup a right click opens in full screen.
#include "app/app.h"

#include "app/commands.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>

std::vector<MenuItem> Main_Menu;

namespace {

unsigned marked(bool on) { return on ? unsigned(MENU_ITEM_CHECKED) : 0u; }

// A translated item: the key's text (the default carries the "&" of its access key), then the
// shortcut text.
MenuItem item(const char* key, const char* fallback, int command, unsigned flags = 0, const char* shortcut = "")
{
    return Menu_Item(Translate_Text(key, fallback) + shortcut, command, flags);
}

MenuItem popup(const char* key, const char* fallback, std::vector<MenuItem> children)
{
    return Menu_Popup(Translate_Text(key, fallback), std::move(children));
}

std::string numbered(const char* format, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

std::vector<MenuItem> file_menu()
{
    std::vector<MenuItem> m;
    m.push_back(item("Open Rom", "&Open ROM", COMMAND_OPEN_ROM, 0, "\tCtrl+O"));
    m.push_back(item("Free Rom", "&Close ROM", COMMAND_CLOSE_ROM, 0, "\tCtrl+C"));
    m.push_back(item("Boot CD", "&Boot CD", COMMAND_BOOT_CD, 0, "\tCtrl+B"));
    if (Kaillera_Loaded) m.push_back(item("Netplay", "&Netplay", COMMAND_NETPLAY));
    m.push_back(Menu_Separator());
    m.push_back(item("Game Genie", "&Game Genie", COMMAND_PATCH_CODES));
    m.push_back(Menu_Separator());
    m.push_back(item("Load State as", "&Load State ...", COMMAND_LOAD_STATE_AS, 0, "\tShift+F8"));
    m.push_back(item("Save State as", "&Save State as...", COMMAND_SAVE_STATE_AS, 0, "\tShift+F5"));
    m.push_back(item("Load State", "Quick &Load", COMMAND_QUICK_LOAD, 0, "\tF8"));
    m.push_back(item("Save State", "Quick &Save", COMMAND_QUICK_SAVE, 0, "\tF5"));
    std::vector<MenuItem> slots;
    for (int slot = 0; slot < 10; ++slot)
        slots.push_back(Menu_Item(numbered("&%d", slot), COMMAND_SLOT_0 + slot, marked(State_Slot == slot)));
    MenuItem change = popup("Change State", "C&hange State", std::move(slots));
    change.Shortcut = "F6-F7";
    m.push_back(std::move(change));
    m.push_back(Menu_Separator());
    if (Recent_Roms[0][0]) {
        std::vector<MenuItem> history;
        for (int i = 0; i < RECENT_ROM_COUNT && Recent_Roms[i][0]; ++i) {
            char name[MEDIA_PATH_SIZE];
            Get_File_Name(Recent_Roms[i], name);
            history.push_back(Menu_Item(std::string(Rom_History_Prefix(Detect_Rom_Type(Recent_Roms[i]))) + name,
                                        COMMAND_RECENT_ROM_1 + i));
        }
        m.push_back(popup("Rom History", "&ROM History", std::move(history)));
        m.push_back(Menu_Separator());
    }
    m.push_back(item("Quit", "&Quit", COMMAND_QUIT));
    return m;
}

std::vector<MenuItem> render_menu(int mode)
{
    struct Row {
        const char* Key;
        const char* Fallback;
        bool Mmx_Only;
    };
    static constexpr Row rows[RENDER_MODE_COUNT] = {
        {"Normal", "&Normal", false},
        {"Double", "&Double", false},
        {"Interpolated", "&Interpolated", false},
        {"Scanline", "&Scanline", false},
        {"50% Scanline", "&50% Scanline", true},
        {"25% Scanline", "&25% Scanline", true},
        {"Interpolated Scanline", "&Interpolated Scanline", false},
        {"Interpolated 50% Scanline", "Interpolated 50% Scanline", true},
        {"Interpolated 25% Scanline", "Interpolated 25% Scanline", true},
        {"2xSAI (Tolver)", "2xSAI (&Tolver)", true},
    };
    std::vector<MenuItem> m;
    for (int i = 0; i < RENDER_MODE_COUNT; ++i)
        if (!rows[i].Mmx_Only || Has_Mmx)
            m.push_back(item(rows[i].Key, rows[i].Fallback, COMMAND_RENDER_0 + i, marked(mode == i)));
    return m;
}

std::vector<MenuItem> graphics_menu()
{
    const int mode = Full_Screen == 1 ? Render_Mode_Full_Screen : Render_Mode_Windowed;
    std::vector<MenuItem> m;
    if (Full_Screen == 1)
        m.push_back(item("Windowed", "&Windowed", COMMAND_FULL_SCREEN, 0, "\tAlt+Enter"));
    else
        m.push_back(item("Full Screen", "&Full Screen", COMMAND_FULL_SCREEN, 0, "\tAlt+Enter"));
    m.push_back(item("VSync", "&VSync", COMMAND_VSYNC, marked(Full_Screen == 1 ? VSync_Full_Screen : VSync_Windowed),
                     "\tShift+F3"));
    const bool stretch_greyed = Full_Screen == 1 && Render_Mode_Full_Screen > 1;
    m.push_back(item("Stretch", "&Stretch", COMMAND_STRETCH, stretch_greyed ? MENU_ITEM_GREYED : marked(Stretch != 0),
                     "\tShift+F2"));
    m.push_back(item("Color", "&Color Adjust...", COMMAND_COLOR_ADJUST));
    m.push_back(popup("Render", "&Render", render_menu(mode)));
    m.push_back(Menu_Separator());
    m.push_back(item("Sprite Limit", "&Sprite Limit", COMMAND_SPRITE_LIMIT, marked(Sprite_Limit != 0)));
    m.push_back(Menu_Separator());
    std::vector<MenuItem> skip;
    skip.push_back(item("Auto", "&Auto", COMMAND_FRAME_SKIP_AUTO, marked(Frame_Skip == -1)));
    for (int n = 0; n <= 8; ++n)
        skip.push_back(Menu_Item(numbered("&%d", n), COMMAND_FRAME_SKIP_0 + n, marked(Frame_Skip == n)));
    m.push_back(popup("Frame Skip", "&Frame Skip", std::move(skip)));
    m.push_back(Menu_Separator());
    m.push_back(item("Screen Shot", "&Screen Shot", COMMAND_SCREEN_SHOT, 0, "\tShift+Backspc"));
    return m;
}

const char* country_key(int order_entry)
{
    return order_entry == 0 ? "USA (NTSC)" : order_entry == 1 ? "Japan (NTSC)" : "Europe (PAL)";
}
const char* country_fallback(int order_entry)
{
    return order_entry == 0 ? "&USA (NTSC)" : order_entry == 1 ? "&Japan (NTSC)" : "&Europe (PAL)";
}

std::vector<MenuItem> cpu_menu()
{
    std::vector<MenuItem> debug;
    debug.push_back(item("Genesis - 68000", "&Genesis - 68000", COMMAND_DEBUG_VIEW_1, marked(Debug_Mode == 1)));
    debug.push_back(item("Genesis - Z80", "Genesis - &Z80", COMMAND_DEBUG_VIEW_1 + 1, marked(Debug_Mode == 2)));
    debug.push_back(item("Genesis - VDP", "Genesis - &VDP", COMMAND_DEBUG_VIEW_1 + 2, marked(Debug_Mode == 3)));
    if (Console_Sega_Cd_On) {
        debug.push_back(item("SegaCD - 68000", "&SegaCD - 68000", COMMAND_DEBUG_VIEW_1 + 3, marked(Debug_Mode == 4)));
        debug.push_back(item("SegaCD - CDC", "SegaCD - &CDC", COMMAND_DEBUG_VIEW_1 + 4, marked(Debug_Mode == 5)));
        debug.push_back(item("SegaCD - GFX", "SegaCD - GF&X", COMMAND_DEBUG_VIEW_1 + 5, marked(Debug_Mode == 6)));
    }
    if (Console_32X_On) {
        debug.push_back(item("32X - main SH2", "32X - main SH2", COMMAND_DEBUG_VIEW_1 + 6, marked(Debug_Mode == 7)));
        debug.push_back(item("32X - sub SH2", "32X - sub SH2", COMMAND_DEBUG_VIEW_1 + 7, marked(Debug_Mode == 8)));
        debug.push_back(item("32X - VDP", "32X - VDP", COMMAND_DEBUG_VIEW_1 + 8, marked(Debug_Mode == 9)));
    }
    std::vector<MenuItem> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(
            item(country_key(Country_Order[i]), country_fallback(Country_Order[i]), COMMAND_COUNTRY_ORDER_1 + i));
    std::vector<MenuItem> country;
    country.push_back(item("Auto detect", "&Auto detect", COMMAND_COUNTRY_AUTO, marked(Country == -1)));
    country.push_back(item("Japan (NTSC)", "&Japan (NTSC)", COMMAND_COUNTRY_JAPAN_NTSC, marked(Country == 0)));
    country.push_back(item("USA (NTSC)", "&USA (NTSC)", COMMAND_COUNTRY_USA, marked(Country == 1)));
    country.push_back(item("Europe (PAL)", "&Europe (PAL)", COMMAND_COUNTRY_EUROPE, marked(Country == 2)));
    country.push_back(item("Japan (PAL)", "Japan (PAL)", COMMAND_COUNTRY_JAPAN_PAL, marked(Country == 3)));
    country.push_back(Menu_Separator());
    country.push_back(popup("Auto detection order", "&Auto detection order", std::move(order)));

    std::vector<MenuItem> m;
    m.push_back(popup("Debug", "&Debug", std::move(debug)));
    m.push_back(Menu_Separator());
    m.push_back(popup("Country", "&Country", std::move(country)));
    m.push_back(Menu_Separator());
    m.push_back(item("Hard Reset", "&Hard Reset", COMMAND_HARD_RESET, 0, "\tTAB"));
    if (Console_Sega_Cd_On) {
        m.push_back(item("Reset main 68000", "Reset &main 68000", COMMAND_RESET_MAIN_68000));
        m.push_back(item("Reset sub 68000", "Reset &sub 68000", COMMAND_RESET_SUB_68000));
        m.push_back(item("Reset Z80", "Reset &Z80", COMMAND_RESET_Z80));
    } else if (Console_32X_On) {
        m.push_back(item("Reset 68K", "Reset &68000", COMMAND_RESET_MAIN_68000));
        m.push_back(item("Reset master SH2", "Reset master SH2", COMMAND_RESET_MASTER_SH2));
        m.push_back(item("Reset slave SH2", "Reset slave SH2", COMMAND_RESET_SLAVE_SH2));
        m.push_back(item("Reset Z80", "Reset &Z80", COMMAND_RESET_Z80));
    } else {
        m.push_back(item("Reset 68K", "Reset &68000", COMMAND_RESET_MAIN_68000));
        m.push_back(item("Reset Z80", "Reset &Z80", COMMAND_RESET_Z80));
    }
    if (!Console_Genesis_On && !Console_32X_On) {
        m.push_back(Menu_Separator());
        m.push_back(
            item("Perfect Synchro", "&Perfect Synchro (SLOW)", COMMAND_PERFECT_SYNCHRO, marked(Perfect_Synchro != 0)));
    }
    return m;
}

std::vector<MenuItem> sound_menu()
{
    std::vector<MenuItem> rate;
    rate.push_back(Menu_Item("&11025", COMMAND_RATE_11025, marked(Sound_Rate == 11025)));
    rate.push_back(Menu_Item("&22050", COMMAND_RATE_22050, marked(Sound_Rate == 22050)));
    rate.push_back(Menu_Item("&44100", COMMAND_RATE_44100, marked(Sound_Rate == 44100)));
    std::vector<MenuItem> m;
    m.push_back(item("Enable", "&Enable", COMMAND_SOUND, marked(Sound_Enabled != 0)));
    m.push_back(Menu_Separator());
    m.push_back(popup("Rate", "&Rate", std::move(rate)));
    m.push_back(item("Stereo", "&Stereo", COMMAND_STEREO, marked(Sound_Stereo != 0)));
    m.push_back(Menu_Separator());
    m.push_back(Menu_Item("&Z80", COMMAND_Z80, marked(Z80_State & 1)));
    m.push_back(Menu_Item("&YM2612", COMMAND_YM2612, marked(Ym2612_Enabled != 0)));
    m.push_back(Menu_Item("&PSG", COMMAND_PSG, marked(Psg_Enabled != 0)));
    m.push_back(Menu_Item("&DAC", COMMAND_DAC, marked(Dac_Enabled != 0)));
    const bool cd_items = !Console_Genesis_On && !Console_32X_On;
    if (cd_items) m.push_back(Menu_Item("P&CM", COMMAND_PCM, marked(Pcm_Enabled != 0)));
    if (!Console_Genesis_On && !Console_Sega_Cd_On)
        m.push_back(Menu_Item("P&WM", COMMAND_PWM, marked(Pwm.Pwm_Enabled != 0)));
    if (cd_items) m.push_back(Menu_Item("CDD&A", COMMAND_CD_AUDIO, marked(Cd_Audio_Enabled != 0)));
    m.push_back(Menu_Separator());
    m.push_back(item("YM2612 High Quality", "YM2612 High &Quality", COMMAND_YM2612_IMPROVEMENT,
                     marked(Ym2612_Improvement != 0)));
    m.push_back(item("YM2612 DAC Interpolation", "YM2612 DAC &Interpolation", COMMAND_DAC_INTERPOLATION,
                     marked(Dac_Interpolation != 0)));
    m.push_back(item("YM2612 8bits Output", "YM2612 &8bits Output", COMMAND_YM2612_8BIT_OUTPUT,
                     marked(Ym2612_8bit_Output != 0)));
    m.push_back(Menu_Separator());
    m.push_back(Wav_Dumping ? item("Stop Dump", "Stop WAV Dump", COMMAND_WAV_DUMP)
                            : item("Start Dump", "Start WAV Dump", COMMAND_WAV_DUMP));
    m.push_back(Gym_Dumping ? item("Stop GYM Dump", "Stop GYM Dump", COMMAND_GYM_DUMP)
                            : item("Start GYM Dump", "Start GYM Dump", COMMAND_GYM_DUMP));
    m.push_back(Menu_Separator());
    m.push_back(Menu_Item("ROMEO", COMMAND_ROMEO, Romeo_Present ? marked(Romeo_Enabled != 0) : MENU_ITEM_GREYED));
    return m;
}

std::vector<MenuItem> option_menu()
{
    std::vector<MenuItem> drives;
    if (Aspi_Drive_Count == 0) {
        drives.push_back(item("No drive detected", "No Drive Detected", 0, MENU_ITEM_GREYED));
    } else {
        for (int i = 0; i < Aspi_Drive_Count && i < ASPI_MAX_DRIVES; ++i) {
            char text[100] = {};
            Inquire_Aspi_Drive(i, text);
            MenuItem drive = Menu_Item("", COMMAND_CD_DRIVE_0 + i, marked(Cd_Drive_Index == i));
            drive.Label = text;  // the drive's own words, "&" and all
            drives.push_back(std::move(drive));
        }
    }
    std::vector<MenuItem> cart;
    const bool cart_present = (Ram_Cart_Control & RAM_CART_PRESENT) != 0;
    cart.push_back(item("None", "&None", COMMAND_RAM_CART_NONE, marked(!cart_present)));
    for (int i = 0; i < 4; ++i)
        cart.push_back(
            Menu_Item(numbered("&%d Kb", 8 << i), COMMAND_RAM_CART_8 + i, marked(cart_present && Ram_Cart_Size == i)));
    std::vector<MenuItem> m;
    m.push_back(item("Misc", "&Misc...", COMMAND_MISC_OPTIONS));
    m.push_back(item("Joypad", "&Joypads...", COMMAND_CONTROLLERS));
    m.push_back(item("Directories", "&Directories...", COMMAND_DIRECTORIES));
    m.push_back(item("Bios/Misc Files", "Bios/Misc &Files...", COMMAND_FILES));
    m.push_back(Menu_Separator());
    m.push_back(popup("Current CD Drive", "Current CD Drive", std::move(drives)));
    m.push_back(popup("Sega CD SRAM Size", "Sega CD SRAM Size", std::move(cart)));
    m.push_back(Menu_Separator());
    m.push_back(item("Load config", "&Load config", COMMAND_LOAD_SETTINGS));
    m.push_back(item("Save config as", "&Save config as", COMMAND_SAVE_SETTINGS_AS));
    return m;
}

std::vector<MenuItem> help_menu()
{
    std::vector<MenuItem> m;
    const int current = Language_Index;
    for (size_t i = 0; i < Language_Names.size() && i < size_t(LANGUAGE_LIMIT); ++i) {
        // Each language's own label, from its own section.
        Language_Index = int(i);
        const std::string label = Translate_Text("Menu Language", "Undefined language");
        Language_Index = current;
        m.push_back(Menu_Item(label, COMMAND_LANGUAGE_0 + int(i), marked(int(i) == current)));
    }
    m.push_back(Menu_Separator());
    if (Manual_Available()) {
        m.push_back(item("File menu", "&File menu", COMMAND_MANUAL_FILE_MENU));
        m.push_back(item("Graphics menu", "&Graphics menu", COMMAND_MANUAL_FILE_MENU + 1));
        m.push_back(item("CPU menu", "&CPU menu", COMMAND_MANUAL_FILE_MENU + 2));
        m.push_back(item("Sound menu", "&Sound menu", COMMAND_MANUAL_FILE_MENU + 3));
        m.push_back(item("Options menu", "&Options menu", COMMAND_MANUAL_FILE_MENU + 4));
        m.push_back(Menu_Separator());
        m.push_back(item("Netplay", "&Netplay", COMMAND_MANUAL_FILE_MENU + 5));
        m.push_back(item("Mega/Sega CD", "&Mega/Sega CD", COMMAND_MANUAL_FILE_MENU + 6));
        m.push_back(item("FAQ", "&FAQ", COMMAND_MANUAL_FILE_MENU + 7));
        m.push_back(item("Shortcuts", "&Defaults keys && Shortcuts", COMMAND_MANUAL_FILE_MENU + 8));
        m.push_back(Menu_Separator());
    }
    m.push_back(item("About", "&About", COMMAND_ABOUT));
    return m;
}

}  // namespace

const char* Rom_History_Prefix(int rom_type)
{
    switch (rom_type) {
        case ROM_TYPE_GENESIS:
        case ROM_TYPE_GENESIS_INTERLEAVED: return "[MD]\t- ";
        case ROM_TYPE_32X:
        case ROM_TYPE_32X_INTERLEAVED: return "[32X]\t- ";
        case ROM_TYPE_SEGA_CD_2048:
        case ROM_TYPE_SEGA_CD_2352: return "[SCD]\t- ";
        default: return "[---]\t- ";
    }
}

void Build_Menus()
{
    Load_Language_List();
    std::vector<MenuItem> bar;
    bar.push_back(popup("File", "&File", file_menu()));
    bar.push_back(popup("Graphic", "&Graphic", graphics_menu()));
    bar.push_back(popup("CPU", "&CPU", cpu_menu()));
    bar.push_back(popup("Sound", "&Sound", sound_menu()));
    bar.push_back(popup("Option", "&Option", option_menu()));
    bar.push_back(popup("Help", "&Help", help_menu()));
    Main_Menu = std::move(bar);
    Platform_Set_Menu_Bar(Full_Screen == 1 ? nullptr : &Main_Menu);
}
