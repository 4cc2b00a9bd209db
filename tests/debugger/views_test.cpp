// The debug views and keys against a started console: what each view prints where, that
// looking changes nothing, the key table, and the pattern sheets at the ends of their memories.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "app/app.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "debugger/debugger.h"
#include "m68k/m68k.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sh2/sh2.h"
#include "sh2_stand_in.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

namespace {

struct PrintedText {
    std::string text;
    int x, y, style;
};
// Filled by record_text during a drawing. Clearing or growing it invalidates the pointers
// printed_at has returned, so take a new one after each draw.
std::vector<PrintedText> Printed;

void record_text(char* text, int length, int x, int y, int style)
{
    // The string is built from the length passed, not up to a terminating zero, so trailing spaces
    // count in the comparisons.
    Printed.push_back({std::string(text, static_cast<size_t>(length)), x, y, style});
}

// Matches the exact position and returns the first text recorded there, or null if nothing was
// printed at that point.
const PrintedText* printed_at(int x, int y)
{
    for (const PrintedText& p : Printed)
        if (p.x == x && p.y == y) return &p;
    return nullptr;
}

struct ExpectedText {
    int x, y, style;
    const char* text;
};
// Each text printed where and how it says.
void expect_printed(std::initializer_list<ExpectedText> expected)
{
    for (const ExpectedText& e : expected) {
        SCOPED_TRACE(e.text);
        const PrintedText* p = printed_at(e.x, e.y);
        // Guards the two lines below against a null pointer. It leaves this helper only: the rest
        // of the list goes unchecked, but the calling test carries on.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text, e.text);
        EXPECT_EQ(p->style, e.style);
    }
}

class DebugViews : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        RomHeader header;
        Start_Test_Cartridge(TestCartridge{}, header);
        sh2_stand_in::Set_Up_Sh2s();
        Debug_Text_Printer = record_text;
        Debug_Mem_Offset = Debug_Pattern_Address = Debug_Pattern_Palette = Debug_Fb_Index = 0;
        Printed.clear();
    }
    void TearDown() override { Debug_Mode = 0; }
    // Empties the record first, so Printed holds the texts of one drawing and a text from an
    // earlier view can't satisfy a check.
    void draw(int mode)
    {
        Debug_Mode = mode;
        Printed.clear();
        Draw_Debug_Views();
    }
};

TEST_F(DebugViews, ViewSetOnePrintsItsTitlesAndLinesWhereWritten)
{
    Main68k_Context.Pc = 0x000200;  // ROM byte x holds x & 0xFF: 0x0001 0x0203 ... 0x0203 at 0x202
    Main68k_Context.Dreg[0] = 0x12345678;
    Main68k_Context.Sr = 0x2715;
    draw(1);
    // The first line decodes the ROM's own bytes: 0x0001 is ORI.B to D1, and the low byte of
    // 0x0203 is its immediate. A7 shows 00010203 because the reset loaded it from the first four
    // ROM bytes. In SR, 0x15 sets X and Z, which the status lines print one by one.
    expect_printed({
        {24, 1, 4, "** MAIN 68000 DEBUG **"},
        {1, 13, 6, "0200   ORI.B   #$03,D1                 "},
        {24, 130, 4, "** MAIN 68000 MEM **"},
        {196, 130, 4, "** MAIN 68000 STATUS **"},
        {162, 146, 0, "A0=00000000 A1=00000000 A2=00000000 X=1"},
        {162, 162, 0, "A6=00000000 A7=00010203 D0=12345678 Z=1"},
        {162, 186, 0, "D7=00000000 PC=00000200 SR=2715"},
        {162, 202, 0, "Bank for Z80 = 00FF8000"},
        {200, 1, 4, "**** VDP STATUS ****"},
    });
    int disassembly_lines = 0;
    // Lines are 8 pixels apart, so y from 13 to 109 makes (109 - 13) / 8 + 1 = 13 of them.
    for (const PrintedText& p : Printed) disassembly_lines += p.x == 1 && p.y >= 13 && p.y <= 109;
    EXPECT_EQ(disassembly_lines, 13);
}

TEST_F(DebugViews, MemoryRowsWrapTheirMemory)
{
    // Work RAM keeps the two bytes of a word swapped, so the byte at a 68000 address is found with
    // ^ 1: address 0xFFFE is element 0xFFFF.
    Main_Ram[0xFFFE ^ 1] = 0xAB;  // 68000 bytes 0xFFFE-0xFFFF
    Main_Ram[0xFFFF ^ 1] = 0xCD;
    Main_Ram[0x0000 ^ 1] = 0x12;
    // A negative offset counts back from the end. A row holds 12 bytes, so this one shows two from
    // the end and ten from the start.
    Debug_Mem_Offset = -2;
    draw(1);
    ASSERT_NE(printed_at(1, 146), nullptr);
    EXPECT_EQ(printed_at(1, 146)->text, "FFFE:ABCD 1200 0000 0000 0000 0000");

    // The mask puts 0x10 to 0x17 at 0x1FF8 to 0x1FFF and 0x18 to 0x1B at 0x0000 to 0x0003. The
    // first eight must not appear in the row: there the bank window shows work RAM, with the AB CD
    // set above at its end.
    for (int i = 0; i < 12; ++i) Z80_Ram[(0xFFF8 + i) & 0x1FFF] = static_cast<uint8_t>(0x10 + i);
    Z80_State = Z80_STATE_RUNNING;
    Debug_Mem_Offset = 0xFFF8;
    draw(2);
    // 0xFFF8-0xFFFF reach the end of work RAM through the window at 0xFF8000; the row goes on
    // at 0x0000 in Z80 RAM.
    ASSERT_NE(printed_at(1, 146), nullptr);
    EXPECT_EQ(printed_at(1, 146)->text, "FFF8:00 00 00 00 00 00 AB CD 18 19 1A 1B");
}

TEST_F(DebugViews, LookingChangesNothing)
{
    // Sets flags that a read of the status port clears on the console, so a view that read the
    // port instead of peeking would lose them.
    Vdp_State.Status = 0x3680 | VDP_STATUS_V_BLANK | VDP_STATUS_SPRITE_COLLISION | VDP_STATUS_SPRITE_OVERFLOW;
    Main68k_Context.Pc = 0xC00000;  // the disassembly reads the VDP ports
    // Saved rather than assumed, since the start of the console may leave it in either state.
    const uint8_t toggle = Bus_Read_Toggle;
    Z80_State = Z80_STATE_RUNNING;
    Z80_Bank_Base = 0xA10000;           // the Z80 memory view reaches the 68000's I/O through its window
    Sh2_Set_Pc(Slave_Sh2, 0x4012 + 4);  // the slave's disassembly starts on the popping register
    Master_Sh2.Cycles_Left = Slave_Sh2.Cycles_Left = 100;
    for (int redraw = 0; redraw < 100; ++redraw) {
        for (int mode : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            Debug_Mode = mode;
            // In the Z80 view, 0x7F00 is where the Z80 sees the VDP ports, another place where a
            // plain read would have effects.
            Debug_Mem_Offset = mode == 2 ? 0x7F00 : 0;
            Draw_Debug_Views();
        }
        Debug_Mode = 2;
        Debug_Mem_Offset = 0x9100;  // 0xA11100 through the window
        Draw_Debug_Views();
    }
    EXPECT_EQ(Vdp_State.Status,
              0x3680u | VDP_STATUS_V_BLANK | VDP_STATUS_SPRITE_COLLISION | VDP_STATUS_SPRITE_OVERFLOW);
    EXPECT_EQ(Bus_Read_Toggle, toggle);
    EXPECT_EQ(Vdp_State.Address, 0u);
    EXPECT_EQ(sh2_stand_in::Queue_Words_Taken, 0);
    EXPECT_EQ(sh2_stand_in::Toggled_Register, 0);
    EXPECT_EQ(Master_Sh2.Cycles_Left, 100);
    EXPECT_EQ(Slave_Sh2.Cycles_Left, 100);
}

TEST_F(DebugViews, LookingAtThe32XPopsNoFifoWordAndTogglesNoFen)
{
    Connect_32X();  // both SH2s over the 32X's own map
    SysRegs32X& r = Sys_Regs_32X;
    r.Fm = 0x80;  // the SH2s own the 32X VDP: its registers are on their page 0
    r.Dreq_Control = DREQ_68S;
    r.Dreq_Length = 8;
    // The words are put straight into half 1 and the read count starts at 0, so the SH2's next
    // word is 0x1230. A single pop by a view would raise the count and make 0x1231 the next.
    r.Fifo_Fill_Half = 0;  // the 68000 fills half 0, the SH2 reads half 1
    r.Fifo_Status = 0;
    r.Fifo_Sh2_Count = r.Fifo_68k_Count = 0;
    for (uint16_t k = 0; k < 4; ++k) r.Fifo[1][k] = static_cast<uint16_t>(0x1230 + k);
    Vdp_Regs_32X.Fb_Control = 0;
    Sh2_Set_Pc(Master_Sh2, 0x4012 + 4);  // the disassembly reads the FIFO register too
    Sh2_Set_Pc(Slave_Sh2, 0x410A + 4);
    // The three views are drawn 100 times, so even a rare pop would have added up by the checks
    // below.
    for (int redraw = 0; redraw < 100; ++redraw)
        for (int mode : {7, 8, 9}) draw(mode);
    EXPECT_EQ(r.Fifo_Sh2_Count, 0u);
    EXPECT_EQ(r.Fifo_Status, 0);
    EXPECT_EQ(r.Fifo_Fill_Half, 0u);
    EXPECT_EQ(r.Dreq_Length, 8);
    EXPECT_EQ(r.Dreq_Control, DREQ_68S);
    EXPECT_EQ(Master_Sh2.Onchip.Dreq_Data_Taken, 0);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control, 0u);

    // The view shows the word the SH2 takes next, and the real reads still have their effects.
    draw(7);
    expect_printed({{162, 30, 0, "M010=0008 M012=1230 M014=0000 M016=0000"}});
    // The real reads come last, because they change the very state checked above. The FIFO gives
    // the word the view showed and counts it; the frame-buffer control goes from 0 to 2.
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x4012), 0x1230u);
    EXPECT_EQ(r.Fifo_Sh2_Count, 1u);
    Sh2_Read_Word(Master_Sh2, 0x410A);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control, 2u);  // FEN
}

// Peeks before it reads, since a real status read may change the flags. The status is checked in
// between, to show that the peek left 0x3688 as it was.
TEST_F(DebugViews, PeeksGiveWhatTheReadWould)
{
    Vdp_State.Status = 0x3608 | VDP_STATUS_V_INTERRUPT;
    const uint16_t peeked = Main_Bus_Peek_Word(0xC00004);
    EXPECT_EQ(Vdp_State.Status, 0x3688u);
    EXPECT_EQ(Main_Bus_Read_Word(0xC00004), peeked);
    // The odd address is the low byte of the status word. Both sides are peeks, so they agree on
    // whatever the real read above has left.
    EXPECT_EQ(Z80_Bus_Peek_Byte(0x7F05), Vdp_Peek_Status() & 0xFF);
    EXPECT_EQ(Main_Bus_Peek_Word(0x000200), Main_Bus_Read_Word(0x000200));
}

TEST_F(DebugViews, MemoryAndPatternKeys)
{
    struct Case {
        int key;
        int mem_offset;
    };
    // The steps build on the 12-byte row of the memory view: one row, 12 rows (144) and 144 rows
    // (1728). Offsets may go below zero, because the view wraps them.
    const Case cases[] = {{DEBUG_KEY_W, -1728}, {DEBUG_KEY_E, -144}, {DEBUG_KEY_R, -12},
                          {DEBUG_KEY_S, 1728},  {DEBUG_KEY_D, 144},  {DEBUG_KEY_F, 12}};
    Debug_Mode = 1;
    for (const Case& c : cases) {
        Debug_Mem_Offset = 0;
        Handle_Debug_Key(c.key);
        EXPECT_EQ(Debug_Mem_Offset, c.mem_offset) << c.key;
    }
    // A sheet has 20 rows of 16 cells at 32 bytes each, 0x2800 bytes in all. The last start in the
    // 64 KB of VRAM is therefore 0x10000 - 0x2800 = 0xD800, where the second press stays.
    Debug_Pattern_Address = 0xD600;
    Handle_Debug_Key(DEBUG_KEY_KEYPAD_PLUS);
    EXPECT_EQ(Debug_Pattern_Address, 0xD800);
    Handle_Debug_Key(DEBUG_KEY_KEYPAD_PLUS);
    EXPECT_EQ(Debug_Pattern_Address, 0xD800);
    Debug_Mode = 6;
    Debug_Pattern_Address = 0x400;
    Handle_Debug_Key(DEBUG_KEY_KEYPAD_MINUS);
    EXPECT_EQ(Debug_Pattern_Address, 0);
    // The same sheet size in the 256 KB of word RAM gives 0x40000 - 0x2800 = 0x3D800 as the limit.
    Debug_Pattern_Address = 0x3D000;
    Handle_Debug_Key(DEBUG_KEY_KEYPAD_PLUS);
    Handle_Debug_Key(DEBUG_KEY_KEYPAD_PLUS);
    EXPECT_EQ(Debug_Pattern_Address, 0x3D800);
    // There are 16 palettes of 16 colours, so the one after 15 is 0.
    Debug_Pattern_Palette = 15;
    Handle_Debug_Key(DEBUG_KEY_KEYPAD_STAR);
    EXPECT_EQ(Debug_Pattern_Palette, 0);
}

TEST_F(DebugViews, ScanLineToggleAndViewKeys)
{
    Debug_Mode = 1;
    // The line stops at both ends instead of wrapping: L at 0 stays there, and two steps up from
    // 318 end at 319.
    Vdp_State.Scan_Line = 0;
    Handle_Debug_Key(DEBUG_KEY_L);
    EXPECT_EQ(Vdp_State.Scan_Line, 0u);
    Vdp_State.Scan_Line = 318;
    Handle_Debug_Key(DEBUG_KEY_SEMICOLON);
    Handle_Debug_Key(DEBUG_KEY_SEMICOLON);
    EXPECT_EQ(Vdp_State.Scan_Line, 319u);

    // The three keys toggle status bits: C and V turn the two blanking bits on, and the slash
    // turns DMA busy off again. One of the first two also flips Debug_Fb_Index, which SetUp left
    // at 0.
    Vdp_State.Status = VDP_STATUS_DMA_BUSY;
    Handle_Debug_Key(DEBUG_KEY_C);
    Handle_Debug_Key(DEBUG_KEY_V);
    EXPECT_EQ(Vdp_State.Status, VDP_STATUS_DMA_BUSY | VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK);
    EXPECT_EQ(Debug_Fb_Index, 1);
    Pixel_Format = 0;
    Handle_Debug_Key(DEBUG_KEY_SLASH);
    EXPECT_EQ(Vdp_State.Status, VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK);
    EXPECT_EQ(Vdp_Palette[0x70], 0);
    // The slash key also loads a grey ramp into entries 0x70 to 0x7F. A level of 0 to 15 goes into
    // the top four bits of each 5:6:5 field, so 15 gives 0xF79E.
    EXPECT_EQ(Vdp_Palette[0x7F], 15 << 12 | 15 << 7 | 15 << 1);

    // Sets bit 0x100 and keeps the view number under it.
    Handle_Debug_Key(DEBUG_KEY_X);
    EXPECT_EQ(Debug_Mode, 0x101);
    Handle_Debug_Key(DEBUG_KEY_SPACE);  // a value with bit 0x100 is above every limit
    EXPECT_EQ(Debug_Mode, 1);

    struct Cycle {
        int console;  // 0 Genesis, 1 Sega CD, 2 32X
        int from, to;
    };
    // The last view is 3 on the Genesis, 6 on the Sega CD and 9 on the 32X, and the one after it
    // is 1. The 32X goes from 3 straight to 7, because views 4 to 6 show Sega CD hardware.
    for (const Cycle c : {Cycle{0, 3, 1}, Cycle{2, 3, 7}, Cycle{1, 6, 1}, Cycle{2, 9, 1}, Cycle{1, 3, 4}}) {
        Console_Sega_Cd_On = c.console == 1;
        Console_32X_On = c.console == 2;
        Debug_Mode = c.from;
        Handle_Debug_Key(DEBUG_KEY_SPACE);
        EXPECT_EQ(Debug_Mode, c.to) << c.console << " " << c.from;
    }
    // The console flags are globals and are put back for later tests. With no view on, the space
    // key must leave the mode at 0.
    Console_Sega_Cd_On = Console_32X_On = 0;
    Debug_Mode = 0;
    Handle_Debug_Key(DEBUG_KEY_SPACE);
    EXPECT_EQ(Debug_Mode, 0);
}

TEST_F(DebugViews, StepKeysRunExactlyTheirInstructions)
{
    // The Z80 at 0x0000 with NOPs: T runs one, from a cycle count of 0.
    std::memset(Z80_Ram, 0, sizeof Z80_Ram);
    Z80_Reset_Registers(Z80_Context);
    // A count other than 0 to begin with: the 4 expected below is one NOP, so the key must have
    // restarted the count instead of adding to 5000.
    Z80_Set_Cycle_Count(Z80_Context, 5000);
    Debug_Mode = 2;
    Handle_Debug_Key(DEBUG_KEY_T);
    EXPECT_EQ(Z80_Read_Pc(Z80_Context), 1u);
    EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 4u);
    // Y runs ten instructions, so ten one-byte NOPs take the PC from 1 to 11, which the view then
    // prints as 000B.
    Handle_Debug_Key(DEBUG_KEY_Y);
    EXPECT_EQ(Z80_Read_Pc(Z80_Context), 11u);
    draw(2);
    ASSERT_NE(printed_at(1, 13), nullptr);
    EXPECT_EQ(printed_at(1, 13)->text.substr(0, 4), "000B");
    Debug_Mode = 2;
    // Moves the PC past one instruction, here a single byte.
    Handle_Debug_Key(DEBUG_KEY_N);
    EXPECT_EQ(Z80_Read_Pc(Z80_Context), 12u);

    // The main 68000 in work RAM on NOPs.
    for (uint32_t a = 0; a < 0x100; a += 2) Main_Bus_Write_Word(0xFF0000 + a, 0x4E71);
    Main68k_Context.Pc = 0xFF0000;
    Main68k_Context.Interrupts[0] = 0;  // the test cartridge's odd reset PC left it stopped
    Debug_Mode = 1;
    Handle_Debug_Key(DEBUG_KEY_U);
    // The 68000 has 24 address lines, so the upper byte of the PC is left out of the comparison.
    EXPECT_EQ(Main68k_Context.Pc & 0xFFFFFF, 0xFF0000u + 200);
    Handle_Debug_Key(DEBUG_KEY_N);
    EXPECT_EQ(Main68k_Context.Pc & 0xFFFFFF, 0xFF0000u + 202);
    Handle_Debug_Key(DEBUG_KEY_H);
    // H leaves interrupt level 4 in the low four bits.
    EXPECT_EQ(Main68k_Context.Interrupts[0] & 0x0F, 4);
}

TEST_F(DebugViews, Sh2ViewsPrintTheirTitlesAndLinesWhereWritten)
{
    sh2_stand_in::Put_Code(0x06000100, {0x8BFE, 0x0009, 0xA000});
    Sh2_Set_Pc(Master_Sh2, 0x06000100 + 4);
    for (uint32_t n = 0; n < 16; ++n) Master_Sh2.R[n] = 0x11111111u * (n & 7) + n;
    Sh2_Set_Sr(Master_Sh2, 0x3F3);  // M, Q, IMASK 15, S, T
    Sh2_Set_Gbr(Master_Sh2, 0x06001000);
    Sh2_Set_Mach(Master_Sh2, 0xFFFFFFFF);
    // The mask of 15 set in SR above holds level 12 back, so the view still shows it: IL=0C and
    // the autovector 64 + 12 / 2 = 0x46 as IV.
    Sh2_Raise_Interrupt(Master_Sh2, 12);
    draw(7);
    expect_printed({
        {24, 1, 4, "** MASTER SH2 DEBUG **"},
        {1, 13, 6, "06000100:8BFE   bf 06000100"},
        {1, 21, 0, "06000102:0009   nop"},
        {1, 29, 0, "06000104:A000   bra 06000108"},
        {1, 37, 0, "06000106:0000   unrecognized"},
        {24, 130, 4, "*** SH2 CPU MEM ***"},
        {1, 146, 0, "00000:0000 0000 0000 0000 0000 0000"},
        {196, 130, 4, "** MASTER SH2 STATUS **"},
        {162, 146, 0, "R0=00000000 R1=11111112 R2=22222224 T=1"},
        {162, 154, 0, "R3=33333336 R4=44444448 R5=5555555A S=1"},
        {162, 162, 0, "R6=6666666C R7=7777777E R8=00000008 Q=1"},
        {162, 170, 0, "R9=1111111A RA=2222222C RB=3333333E M=1"},
        {162, 178, 0, "RC=44444450 RD=55555562 RE=66666674 I=F"},
        {162, 186, 0, "RF=77777786 PC=06000104 SR=03F3 St=0000"},
        {162, 194, 0, "GBR=06001000 VBR=00000000 PR=00000000"},
        {162, 202, 0, "MACH=FFFFFFFF MACL=00000000 IL=0C IV=46"},
        {200, 1, 4, "*** 32X STATUS ***"},
        {162, 14, 0, "M000=8000 S000=8001 M004=4004 M006=4006"},
        {162, 62, 0, "M100=4100 M102=4102 M104=4104 M106=4106"},
        {162, 70, 0, "M108=4108 M10A=0000 M10C=410C M10E=410E"},
    });

    Sdram_32X[0x2468] = 0xAB;  // the SDRAM is big-endian: the word at 0x2468 as the SH2 reads it
    Sdram_32X[0x2469] = 0xCD;
    Debug_Mem_Offset = 0x2468;
    Sh2_Set_Pc(Slave_Sh2, 0x06000104 + 4);
    draw(8);
    expect_printed({{24, 1, 4, "** SLAVE SH2 DEBUG **"},
                    {196, 130, 4, "** SLAVE SH2 STATUS **"},
                    {1, 13, 6, "06000104:A000   bra 06000108"},
                    {1, 146, 0, "02468:ABCD 0000 0000 0000 0000 0000"}});
}

TEST_F(DebugViews, Sh2KeysStepInterruptAndSkipTheViewedSh2)
{
    // 0x300 bytes hold 384 NOPs, more than the longest run below and the interrupt code at
    // 0x06000200 need.
    for (uint32_t a = 0x06000000; a < 0x06000300; a += 2) sh2_stand_in::Put_Code(a, {0x0009});  // NOPs
    for (Sh2Context* c : {&Master_Sh2, &Slave_Sh2}) {
        Sh2_Set_Pc(*c, 0x06000000 + 4);
        Sh2_Set_Cycle_Count(*c, 5000);
    }
    struct Case {
        int mode, key;
        uint32_t master_pc, slave_pc;  // the instruction addresses afterwards
    };
    // The rows build on each other: the PCs aren't reset in between, so the order counts. T adds
    // 2, Y adds ten instructions (0x02 to 0x16) and U adds a hundred (0x02 to 0xCA), on the viewed
    // SH2 alone.
    const Case cases[] = {
        {7, DEBUG_KEY_T, 0x06000002, 0x06000000}, {8, DEBUG_KEY_T, 0x06000002, 0x06000002},
        {7, DEBUG_KEY_Y, 0x06000016, 0x06000002}, {8, DEBUG_KEY_U, 0x06000016, 0x060000CA},
        {9, DEBUG_KEY_T, 0x06000018, 0x060000CA},  // view 9 steps the master
        {7, DEBUG_KEY_N, 0x0600001A, 0x060000CA}, {8, DEBUG_KEY_N, 0x0600001A, 0x060000CC},
        {9, DEBUG_KEY_N, 0x0600001A, 0x060000CC},  // skipping is for views 7 and 8 only
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "view " << k.mode << " key " << k.key);
        Debug_Mode = k.mode;
        Handle_Debug_Key(k.key);
        EXPECT_EQ(Sh2_Get_Pc(Master_Sh2) - 4, k.master_pc);
        EXPECT_EQ(Sh2_Get_Pc(Slave_Sh2) - 4, k.slave_pc);
    }
    // One step runs from a cycle count of 0: a NOP costs one.
    Debug_Mode = 7;
    Handle_Debug_Key(DEBUG_KEY_T);
    EXPECT_EQ(Sh2_Read_Cycle_Count(Master_Sh2), 1u);

    // H and J raise level 8 and 12 on the viewed SH2; view 9 raises nothing.
    Sh2_Set_Sr(Master_Sh2, 0xF0);
    Sh2_Set_Sr(Slave_Sh2, 0xF0);
    Debug_Mode = 8;
    Handle_Debug_Key(DEBUG_KEY_H);
    EXPECT_EQ(Slave_Sh2.Pending_Level, 8);
    EXPECT_EQ(Master_Sh2.Pending_Level, 0);
    Debug_Mode = 9;
    Handle_Debug_Key(DEBUG_KEY_J);
    EXPECT_EQ(Master_Sh2.Pending_Level, 0);
    Debug_Mode = 7;
    Handle_Debug_Key(DEBUG_KEY_J);
    EXPECT_EQ(Master_Sh2.Pending_Level, 12);
    EXPECT_EQ(Master_Sh2.Pending_Vector, 0x46);

    // A step with the interrupt admitted enters it and runs its first instruction.
    Sh2_Set_Sr(Master_Sh2, 0);
    Sh2_Set_Vbr(Master_Sh2, 0x06001000);
    // The vector table entry for 0x46 lies at VBR + 0x46 * 4 = 0x06001118. Its two words form
    // 0x06000200, where the NOPs serve as the interrupt code.
    sh2_stand_in::Put_Code(0x06001000 + 0x46 * 4, {0x0600, 0x0200});
    // Entering an interrupt pushes SR and PC through R15, so it needs an aligned address away from
    // the code and the vector.
    Master_Sh2.R[15] = 0x06003000;
    Handle_Debug_Key(DEBUG_KEY_T);
    // The entry at 0x06000200 plus one NOP. A step that stopped right after the entry would leave
    // 0x06000200.
    EXPECT_EQ(Sh2_Get_Pc(Master_Sh2) - 4, 0x06000202u);
    EXPECT_EQ(Master_Sh2.Pending_Level, 0);

    // Skipping wakes a sleeping or halted SH2.
    Master_Sh2.Status |= SH2_SLEEPING | SH2_HALTED;
    Handle_Debug_Key(DEBUG_KEY_N);
    EXPECT_EQ(Master_Sh2.Status, 0u);
    EXPECT_EQ(Sh2_Get_Pc(Master_Sh2) - 4, 0x06000204u);
}

TEST_F(DebugViews, PatternCellsTakeTheirBytesAndPalette)
{
    std::memset(Vram, 0, sizeof Vram);
    // A colour of 0x1000 + i makes a pixel tell which palette entry it came from. Palette 2 starts
    // at entry 32.
    for (int i = 0; i < 256; ++i) Vdp_Palette[i] = static_cast<uint16_t>(0x1000 + i);
    Debug_Pattern_Address = 0x1000;
    Debug_Pattern_Palette = 2;
    // Fills the second cell, bytes 0x1020 to 0x103F, with colour 1. The division by 2 turns the
    // byte address into an index of words.
    for (int w = 0; w < 16; ++w) Vram[(0x1000 + 32) / 2 + w] = 0x1111;
    draw(3);
    auto pixel = [](int x, int y) { return Screen_Buffer[(10 + y) * SCREEN_BUFFER_WIDTH + 8 + 22 + x]; };
    EXPECT_EQ(pixel(8, 0), 0x1000 + 32 + 1);
    EXPECT_EQ(pixel(15, 7), 0x1000 + 32 + 1);
    EXPECT_EQ(pixel(7, 7), 0x1000 + 32);
    EXPECT_EQ(pixel(16, 0), 0x1000 + 32);
    ASSERT_NE(printed_at(2, 11 + 8 * 19), nullptr);
    // The label of the last of 20 rows: 0x1000 + 19 * 0x200 = 0x3600.
    EXPECT_EQ(printed_at(2, 11 + 8 * 19)->text, "3600");

    std::memset(Word_Ram, 0, sizeof Word_Ram);
    // Fills the second cell again, now with colour 2. The word RAM sheet runs down its columns, so
    // that cell appears below the first one and not to its right.
    std::memset(Word_Ram + 32, 0x22, 32);
    Debug_Pattern_Address = 0;
    draw(6);
    EXPECT_EQ(pixel(0, 8), 0x1000 + 32 + 2);  // the first cell of the second cell row
    EXPECT_EQ(pixel(8, 0), 0x1000 + 32);
}

TEST_F(DebugViews, PatternSheetsNeverReadPastTheirMemory)
{
    // Offsets at and beyond the ends (ASan checks every read).
    for (int offset : {0xFFFF, 0xFFFE, 0xD800, 0x3FFFF, 0x3DE00, 0x3FFFE, -2}) {
        Debug_Pattern_Address = offset;
        draw(3);
        draw(6);
        // Called directly, past the limits the keys keep, with palettes on both sides of 0 to 15.
        // The cast turns -2 into 0xFFFFFFFE, an offset far beyond either memory.
        Render_Vdp_Patterns(static_cast<uint32_t>(offset), 17);
        Render_Word_Ram_Patterns(static_cast<uint32_t>(offset), -1);
    }
    Vdp_Regs_32X.Bitmap_Mode = 3;
    // The frame buffer begins with a table of line starts, so 0xFFFF throughout makes a line start
    // at the buffer's last word, where reading on would leave it.
    for (int i = 0; i < 0x10000; ++i) Frame_Buffers_32X[1][i] = 0xFFFF;
    Debug_Fb_Index = 1;
    draw(9);
    // The mode is a global too and would otherwise stay set for later tests.
    Vdp_Regs_32X.Bitmap_Mode = 0;
}

}  // namespace
