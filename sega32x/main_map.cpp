// The 32X's part of the main 68000's map: its handler set, the map rebuilt for the adapter's
// enable bit, RV and the ROM bank, and the 32X's connection to the console and the VDP.
#include "sega32x/sega32x_internal.h"

#include "core/cartridge.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "vdp/vdp.h"

#include <array>
#include <utility>

namespace {

using namespace sega32x;

// With the adapter enabled the 68000 sees the 256-byte vector ROM at 0: repeated through the
// slot while RV = 0, below 0x100 only (the cartridge above) while RV = 1.
uint8_t read_vector_rom(uint32_t address) { return Vector_Rom_32X[(address & 0xFF) ^ 1]; }
uint16_t read_vector_rom_word(uint32_t address) { return Read_Host_Word(Vector_Rom_32X, address & 0xFE); }
uint8_t read_vectors_then_rom(uint32_t address)
{
    return address < 0x100 ? read_vector_rom(address) : Genesis_Read_Rom_Bank<0>(address);
}
uint16_t read_vectors_then_rom_word(uint32_t address)
{
    return address < 0x100 ? read_vector_rom_word(address) : Genesis_Read_Rom_Bank_Word<0>(address);
}

// Read slots of the set; the write slots are 1 MB.
constexpr int VECTOR_ROM_SLOT = 8;        // 0x400000: the RV = 0 form of slot 0
constexpr int VECTORS_THEN_ROM_SLOT = 9;  // 0x480000: the RV = 1 form
constexpr int FRAME_BUFFER_0_SLOT = 15;   // 0x780000: the source of the window's buffer-0 form
constexpr int FRAME_BUFFER_SLOT = 16;     // 0x800000: the window, buffer 1 until the switch runs
constexpr int BANKED_ROM_SLOT = 18;       // 0x900000 and 0x980000
constexpr int FRAME_BUFFER_0_WRITE_SLOT = 7;
constexpr int FRAME_BUFFER_WRITE_SLOT = 8;

// The cartridge's 512 KB banks 0-7, as the banked window shows them two at a time.
struct RomBankHandlers {
    MainReadByteHandler byte;
    MainReadWordHandler word;
};
template <size_t... Banks> constexpr auto make_rom_banks(std::index_sequence<Banks...>)
{
    return std::array<RomBankHandlers, sizeof...(Banks)>{
        RomBankHandlers{Genesis_Read_Rom_Bank<Banks>, Genesis_Read_Rom_Bank_Word<Banks>}...};
}
constexpr auto ROM_BANKS = make_rom_banks(std::make_index_sequence<8>{});

constexpr Main68kHandlerSet sega_32x_set()
{
    Main68kHandlerSet set = Common_Handler_Set();
    constexpr int low_rom_slots[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    Place_Rom_Banks(set, low_rom_slots, std::make_index_sequence<8>{});
    Fill_Read_Slots(set, 4, 4, Genesis_Read_Sram, Genesis_Read_Sram_Word);
    Fill_Read_Slots(set, VECTOR_ROM_SLOT, VECTOR_ROM_SLOT, read_vector_rom, read_vector_rom_word);
    Fill_Read_Slots(set, VECTORS_THEN_ROM_SLOT, VECTORS_THEN_ROM_SLOT, read_vectors_then_rom,
                    read_vectors_then_rom_word);
    Fill_Read_Slots(set, FRAME_BUFFER_0_SLOT, FRAME_BUFFER_0_SLOT, main68k_read_frame_buffer_0,
                    main68k_read_frame_buffer_0_word);
    Fill_Read_Slots(set, FRAME_BUFFER_SLOT, FRAME_BUFFER_SLOT, main68k_read_frame_buffer_1,
                    main68k_read_frame_buffer_1_word);
    // 0x880000 shows the cartridge's first 512 KB; the banked window starts at bank 0.
    constexpr int banked_rom_slots[3] = {17, BANKED_ROM_SLOT, BANKED_ROM_SLOT + 1};
    set.Read_Byte[banked_rom_slots[0]] = ROM_BANKS[0].byte;
    set.Read_Word[banked_rom_slots[0]] = ROM_BANKS[0].word;
    set.Read_Byte[banked_rom_slots[1]] = ROM_BANKS[0].byte;
    set.Read_Word[banked_rom_slots[1]] = ROM_BANKS[0].word;
    set.Read_Byte[banked_rom_slots[2]] = ROM_BANKS[1].byte;
    set.Read_Word[banked_rom_slots[2]] = ROM_BANKS[1].word;
    Fill_Read_Slots(set, 20, 20, Sega32x_Read_Io, Sega32x_Read_Io_Word);
    // The battery RAM stays writable in its window, as on the Genesis.
    Fill_Write_Slots(set, 2, 2, Genesis_Write_Sram, Genesis_Write_Sram_Word);
    Fill_Write_Slots(set, FRAME_BUFFER_0_WRITE_SLOT, FRAME_BUFFER_0_WRITE_SLOT, main68k_write_frame_buffer_0,
                     main68k_write_frame_buffer_0_word);
    Fill_Write_Slots(set, FRAME_BUFFER_WRITE_SLOT, FRAME_BUFFER_WRITE_SLOT, main68k_write_frame_buffer_1,
                     main68k_write_frame_buffer_1_word);
    Fill_Write_Slots(set, 10, 10, Sega32x_Write_Io, Sega32x_Write_Io_Word);
    return set;
}

void select_32x_map()
{
    Active_Handler_Set = Handler_Set_32X;
    // The buffer-0 copies kept in these slots of the set are sources only: the active set reads
    // 0 and ignores writes there, and the switch decides what the window shows.
    Active_Handler_Set.Read_Byte[FRAME_BUFFER_0_SLOT] = Genesis_Read_Unmapped;
    Active_Handler_Set.Read_Word[FRAME_BUFFER_0_SLOT] = Genesis_Read_Unmapped_Word;
    Active_Handler_Set.Write_Byte[FRAME_BUFFER_0_WRITE_SLOT] = Genesis_Write_Ignore;
    Active_Handler_Set.Write_Word[FRAME_BUFFER_0_WRITE_SLOT] = Genesis_Write_Ignore;
    Update_32X_Frame_Buffer_Access();
}

// The 32X's windows are handler slots and Update_Main68k_32X_Map's regions; a reset puts the
// ROM bank back to 0.
int reset_32x_fetch_windows(M68kFetchRegion*)
{
    Rom_Bank_32X = 0;
    return 0;
}

uintptr_t offset_of(const uint8_t* memory, uint32_t low) { return reinterpret_cast<uintptr_t>(memory) - low; }

constexpr uint32_t REGION_LIST_END = 0xFFFFFFFF;
// Where Update_Main68k_32X_Map puts the banked window's region with ADEN = 1 and RV = 0.
constexpr int BANKED_ROM_REGION = 1;

void set_read_slot_0(int source_slot)
{
    Active_Handler_Set.Read_Byte[0] = Handler_Set_32X.Read_Byte[source_slot];
    Active_Handler_Set.Read_Word[0] = Handler_Set_32X.Read_Word[source_slot];
}

}  // namespace

constinit const Main68kHandlerSet Handler_Set_32X = sega_32x_set();

void Update_Main68k_32X_Map()
{
    const SysRegs32X& r = Sys_Regs_32X;
    const uint32_t rom_size = Rom_Size < ROM_BUFFER_SIZE ? Rom_Size : ROM_BUFFER_SIZE;
    M68kFetchRegion list[MAIN68K_FETCH_REGION_ROOM];
    int n = 0;
    const M68kFetchRegion vectors = {0x000000, 0x0000FF, offset_of(Vector_Rom_32X, 0)};
    if (!r.Adapter_Enable) {
        if (rom_size) list[n++] = {0, rom_size - 1, offset_of(Rom_Buffer, 0)};
        set_read_slot_0(0);
    } else if (!r.Rv) {
        list[n++] = {0x880000, 0x8FFFFF, offset_of(Rom_Buffer, 0x880000)};
        list[n++] = {0x900000, 0x9FFFFF, offset_of(Rom_Buffer, 0x900000)};  // the bank's, below
        set_read_slot_0(VECTOR_ROM_SLOT);
    } else {
        if (rom_size > 0x100) list[n++] = {0x000100, rom_size - 1, offset_of(Rom_Buffer, 0)};
        list[n++] = vectors;
        set_read_slot_0(VECTORS_THEN_ROM_SLOT);
    }
    list[n++] = {0xFF0000, 0xFFFFFF, offset_of(Main_Ram, 0xFF0000)};
    list[n++] = {0xF00000, 0xF0FFFF, offset_of(Main_Ram, 0xF00000)};
    list[n++] = {0xEF0000, 0xEFFFFF, offset_of(Main_Ram, 0xEF0000)};
    if (r.Adapter_Enable && !r.Rv) list[n++] = vectors;
    list[n++] = {REGION_LIST_END, 0, 0};
    for (int i = 0; i < n; ++i) Main68k_Fetch_Region_List[i] = list[i];
    if (r.Adapter_Enable && !r.Rv) Update_32X_Rom_Bank();
}

void Update_32X_Rom_Bank()
{
    const SysRegs32X& r = Sys_Regs_32X;
    if (!r.Adapter_Enable || r.Rv) return;
    const uint32_t bank = Rom_Bank_32X & 3;
    for (int half = 0; half < 2; ++half) {
        Active_Handler_Set.Read_Byte[BANKED_ROM_SLOT + half] = ROM_BANKS[2 * bank + half].byte;
        Active_Handler_Set.Read_Word[BANKED_ROM_SLOT + half] = ROM_BANKS[2 * bank + half].word;
    }
    Main68k_Fetch_Region_List[BANKED_ROM_REGION] = {0x900000, 0x9FFFFF,
                                                    offset_of(Rom_Buffer + bank * 0x100000, 0x900000)};
}

void Connect_32X()
{
    Init_Master_Sh2();
    Init_Slave_Sh2();
    Reset_Pwm();
    Main68k_Console_Maps[CONSOLE_32X] = {select_32x_map, reset_32x_fetch_windows, Genesis_Read_Dma_Source};
    Add_Main68k_Peek_Form({Sega32x_Read_Io, Sega32x_Peek_Io, Sega32x_Read_Io_Word, Sega32x_Peek_Io_Word});
    Vdp_32X_Memories = {Frame_Buffers_32X, Palette_32X};
}
