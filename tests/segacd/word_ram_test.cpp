// Word RAM's modes: the sub CPU's mode writes with their conversions and hand-shake bits, both
// CPUs' fetch windows, the per-line restore, and the dot image's priority writes.
#include "tests/segacd/segacd_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"

#include <random>

namespace {

class SegaCdWordRam : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        const uint8_t initial[4] = {1, 2, 4, 5};
        std::memcpy(Gate_Array_Mode_Bits, initial, sizeof initial);
    }
    static uint8_t sub_mode_bits() { return static_cast<uint8_t>(Sub_Bus_Read_Byte(0xFF8003) & 7); }
};

TEST_F(SegaCdWordRam, SplitAndJoinAreInversesOverRandomData)
{
    std::mt19937 random(17);
    for (uint8_t& b : Word_Ram) b = static_cast<uint8_t>(random());
    uint8_t original[sizeof Word_Ram];
    std::memcpy(original, Word_Ram, sizeof Word_Ram);
    Split_Word_Ram();
    for (uint32_t k : {0u, 1u, 0x1234u, 0xFFFFu}) {
        EXPECT_EQ(Read_Host_Word(Word_Ram_1M[0], 2 * k), Read_Host_Word(Word_Ram, 4 * k)) << "even words";
        EXPECT_EQ(Read_Host_Word(Word_Ram_1M[1], 2 * k), Read_Host_Word(Word_Ram, 4 * k + 2)) << "odd words";
    }
    std::memset(Word_Ram, 0, sizeof Word_Ram);
    Join_Word_Ram();
    EXPECT_EQ(std::memcmp(Word_Ram, original, sizeof Word_Ram), 0);
}

TEST_F(SegaCdWordRam, TheSubCpusModeWritesMoveWordRamBetweenTheLayouts)
{
    Write_Host_Word(Word_Ram, 0, 0x1111);
    Write_Host_Word(Word_Ram, 2, 0x2222);
    Sub_Bus_Write_Byte(0xFF8003, 0x04);  // 1M, RET 0
    EXPECT_EQ(Word_Ram_Mode, 2u);
    EXPECT_EQ(Read_Host_Word(Word_Ram_1M[0], 0), 0x1111);
    EXPECT_EQ(Read_Host_Word(Word_Ram_1M[1], 0), 0x2222);
    EXPECT_EQ(sub_mode_bits(), 4) << "MODE, DMNA 0";
    EXPECT_EQ(Main_Bus_Read_Word(0x200000), 0x1111) << "the main CPU sees bank 0";
    EXPECT_EQ(Main68k_Fetch_Word(0x200000), 0x1111u);
    EXPECT_EQ(Sub68k_Fetch_Word(0x0C0000), 0x2222u) << "the sub CPU fetches from its bank";
    EXPECT_EQ(Sub68k_Fetch_Word(0x080000), 0xFFFFFFFFu);

    Main_Bus_Write_Byte(0xA12003, 0x00);  // the main CPU asks for a swap
    EXPECT_EQ(sub_mode_bits(), 6);
    Sub_Bus_Write_Byte(0xFF8003, 0x05);  // the banks swap
    EXPECT_EQ(Word_Ram_Mode, 3u);
    EXPECT_EQ(sub_mode_bits(), 5) << "DMNA answered";
    EXPECT_EQ(Main_Bus_Read_Word(0x200000), 0x2222);
    Sub_Bus_Write_Byte(0xFF8003, 0x0D);  // the same RET: only the priority mode changes
    EXPECT_EQ(Word_Ram_Mode, 3u);
    EXPECT_EQ(Gate_Array.Priority_Mode, 0x08u);

    Sub_Bus_Write_Byte(0xFF8003, 0x00);  // back to 2M from mode 3, RET 0
    EXPECT_EQ(Word_Ram_Mode, 1u);
    EXPECT_EQ(Read_Host_Word(Word_Ram, 2), 0x2222) << "joined";
    EXPECT_EQ(sub_mode_bits(), 0) << "neither RET nor DMNA until the next line";
    Update_Sega_Cd_Line();
    EXPECT_EQ(sub_mode_bits(), 2);
    EXPECT_EQ(Sub68k_Fetch_Word(0x080002), 0x2222u);

    Sub_Bus_Write_Byte(0xFF8003, 0x04);
    Sub_Bus_Write_Byte(0xFF8003, 0x01);  // mode 2, RET 1: returned to the main CPU
    EXPECT_EQ(Word_Ram_Mode, 0u);
    EXPECT_EQ(sub_mode_bits(), 1);
}

TEST_F(SegaCdWordRam, TheDotImageWritesByPriorityMode)
{
    Word_Ram_Mode = 2;
    uint8_t* bank = Word_Ram_1M[1];
    struct Case {
        const char* why;
        uint32_t priority;
        uint8_t before;
        uint32_t pixel;
        uint8_t after;
    } cases[] = {
        {"off: always", 0x00, 0x3, 0x5, 0x5},
        {"underwrite over 3 keeps 3", 0x08, 0x3, 0x5, 0x3},
        {"underwrite over 0 stores 5", 0x08, 0x0, 0x5, 0x5},
        {"overwrite with 0 keeps", 0x10, 0x3, 0x0, 0x3},
        {"overwrite with 5", 0x10, 0x3, 0x5, 0x5},
        {"0x18 overwrites too", 0x18, 0x3, 0x0, 0x3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Gate_Array.Priority_Mode = c.priority;
        bank[0x10 ^ 1] = static_cast<uint8_t>(0x70 | c.before);  // dot 0x21 is the low nibble
        Sub_Bus_Write_Byte(0x080021, 0xF0 | c.pixel);
        EXPECT_EQ(bank[0x10 ^ 1], 0x70 | c.after) << "the other dot keeps its value";
        EXPECT_EQ(Sub_Bus_Read_Byte(0x080021), c.after);
    }
    // A word is one byte of two dots: underwrite only over a clear byte, overwrite only with
    // both dots set.
    struct WordCase {
        uint32_t priority;
        uint8_t before;
        uint32_t value;
        uint8_t after;
    } words[] = {{0x08, 0x00, 0x0102, 0x12},
                 {0x08, 0x10, 0x0102, 0x10},
                 {0x10, 0x33, 0x0100, 0x33},
                 {0x10, 0x33, 0x0102, 0x12},
                 {0x00, 0x33, 0x0000, 0x00}};
    for (const WordCase& w : words) {
        SCOPED_TRACE(w.value);
        Gate_Array.Priority_Mode = w.priority;
        bank[0x20 ^ 1] = w.before;
        Sub_Bus_Write_Word(0x080040, w.value);
        EXPECT_EQ(bank[0x20 ^ 1], w.after);
    }
}

}  // namespace
