// Random register and port traffic, with random add-on state and line numbers, drawn on both
// line renderers: run under the sanitizers, every index must stay inside its memory.
#include <gtest/gtest.h>

#include <random>

#include "media/media.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

// The fixture's DMA source hook reads this flag to choose between the Sega CD and Genesis maps;
// the test switches it in the middle of the traffic.
extern int Console_Sega_Cd_On;

namespace {

TEST(VdpFuzz, RandomPortTrafficStaysInBounds)
{
    Reset_Vdp_Fixture();
    Rebuild_Color_Tables();
    // The seed is fixed and the standard defines this generator's output, so a failing run can be
    // repeated. The plain remainder below avoids the library distributions, whose results may
    // differ.
    std::mt19937 random(20261221);
    auto next = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    for (uint32_t i = 0; i < 0x10000; ++i) Vram[i & 0x7FFF] = static_cast<uint16_t>(random());
    for (uint32_t i = 0; i < 256; ++i) Frame_Buffers_32X[i & 1][i] = static_cast<uint16_t>(random());
    for (int step = 0; step < 300000; ++step) {
        switch (next(16)) {
            case 0:
            case 1:
            case 2: Vdp_Write_Control(static_cast<uint16_t>(random())); break;
            // Shaped as a register write, with numbers up to 31, past the 24 registers; the cases
            // above send any word at all.
            case 3: Vdp_Write_Control(static_cast<uint16_t>(0x8000 | (next(32) << 8) | next(256))); break;
            case 4: Vdp_Write_Data_Word(static_cast<uint16_t>(random())); break;
            case 5: Vdp_Write_Data_Byte(static_cast<uint8_t>(random())); break;
            case 6: Vdp_Read_Data(); break;
            case 7: Vdp_Read_Status(); break;
            case 8:
                // The fixture sets line target and line length both to 488, so the line position
                // is this value itself and the counters see any 32 bits.
                Fake_Main68k.cycle_count = static_cast<uint32_t>(random());
                Vdp_Read_V_Counter();
                Vdp_Read_H_Counter();
                break;
            case 9:
                Vdp_State.Scan_Line = next(400);
                // A line is charged only while a DMA has length left.
                if (Vdp_State.DMA_Lenght) Vdp_Charge_Dma_Line();
                break;
            case 10:
                // Goes past the 224 visible lines, so drawing is also asked for below the picture.
                Vdp_State.Scan_Line = next(260);
                Draw_Genesis_Line();
                break;
            case 11:
                Vdp_State.Scan_Line = next(260);
                Vdp_Regs_32X.Bitmap_Mode = static_cast<uint32_t>(random());
                Vdp_Regs_32X.Fb_Control = static_cast<uint32_t>(random());
                Draw_32X_Line();
                break;
            case 12:
                // Changes what later DMA can read from: the console map, the word RAM mode, one of
                // four 128 KB program RAM banks, and a ROM size from 0 to the full buffer, which
                // the + 1 includes.
                Console_Sega_Cd_On = static_cast<int>(next(2));
                Word_Ram_Mode = next(8);
                Prg_Ram_Bank_Offset = next(4) * 0x20000;
                Rom_Size = next(ROM_BUFFER_SIZE + 1);
                break;
            case 13:
                Vdp_State.Vram_Dirty = next(4);
                Sprite_Limit = static_cast<int>(next(2));
                Vdp_Acknowledge_Interrupt();
                break;
            case 14:
                Vdp_State.Pending_Interrupts = next(16);
                Vdp_Update_Main68k_Irq();
                break;
            default: Vsram[next(64)] = static_cast<uint16_t>(random()); break;
        }
    }
    EXPECT_LE(Vdp_State.Address, 0xFFFFu);
    EXPECT_LE(Sprite_Cache_Count, static_cast<uint32_t>(SPRITE_CACHE_LIMIT));
    Console_Sega_Cd_On = 0;
    Word_Ram_Mode = 0;
    Rom_Size = 0;
}

}  // namespace
