// The system registers as the 68000 and the SH2s reach them: the adapter's enable and the SH2
// reset, the vector ROM and RV, the identification text, the command interrupt, the ROM bank,
// the communication words and the FIFO with its DMA request.
#include "tests/sega32x/sega32x_fixture.h"

#include "core/main_bus.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"

namespace {

class Sega32xSystemRegisters : public Sega32xTest {
protected:
    void SetUp() override
    {
        Sega32xTest::SetUp();
        ASSERT_EQ(Start(), 1);
    }
};

TEST_F(Sega32xSystemRegisters, ResRisingResetsBothSh2sOnceAndAdenMapsTheVectorRom)
{
    const uint32_t elsewhere = 0x06000104;
    Sh2_Set_Pc(Master_Sh2, elsewhere);
    Sh2_Set_Pc(Slave_Sh2, elsewhere);
    EXPECT_EQ(Main_Bus_Read_Word(0x000004), 0x0000u);  // the cartridge's reset vector
    Main_Bus_Write_Word(0xA15100, 0x0003);
    EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), Sh2_Read_Long(Master_Sh2, 8) + 4);  // the manual-reset vector
    EXPECT_EQ(Sh2_Get_Pc(Slave_Sh2), Sh2_Read_Long(Slave_Sh2, 8) + 4);
    EXPECT_EQ(Main_Bus_Read_Word(0x000004), 0x0088u);  // the vector ROM's: 0x880200
    EXPECT_EQ(Main_Bus_Read_Word(0xA15100), 0x0083u);
    Sh2_Set_Pc(Master_Sh2, elsewhere);
    Main_Bus_Write_Word(0xA15100, 0x0003);
    EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), elsewhere);
    // The SH2s see ADEN in bit 1 of 0x4000.
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x4000), 0x02u);
}

TEST_F(Sega32xSystemRegisters, RvChoosesBetweenTheVectorRomAndTheCartridge)
{
    Main_Bus_Write_Byte(0xA15101, 0x01);
    EXPECT_EQ(Main_Bus_Read_Byte(0x000105), 0x88u);  // vector-ROM byte 0x05, repeated
    EXPECT_EQ(Main_Bus_Read_Byte(0x880105), 0x05u);  // the cartridge through its window
    EXPECT_EQ(Main68k_Fetch_Word(0x000200), 0xFFFFFFFFu);
    EXPECT_EQ(Main68k_Fetch_Word(0x880200), 0x60FEu);
    Main_Bus_Write_Byte(0xA15107, 0x01);
    EXPECT_EQ(Main_Bus_Read_Byte(0x000105), 0x05u);
    EXPECT_EQ(Main_Bus_Read_Byte(0x000005), 0x88u);  // the vectors stay below 0x100
    EXPECT_EQ(Main68k_Fetch_Word(0x000200), 0x60FEu);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15106), 0x0001u);
}

TEST_F(Sega32xSystemRegisters, TheBankedWindowShowsTheChosenMegabyte)
{
    Main_Bus_Write_Byte(0xA15101, 0x01);
    Main_Bus_Write_Byte(0xA15105, 0x02);  // ROM 0x200000-0x2FFFFF
    EXPECT_EQ(Main_Bus_Read_Word(0xA15104), 0x0002u);
    Rom_Buffer[0x200010 ^ 1] = 0x3C;
    EXPECT_EQ(Main_Bus_Read_Byte(0x900010), 0x3Cu);
    Rom_Buffer[0x2A0010 ^ 1] = 0x4D;
    EXPECT_EQ(Main_Bus_Read_Byte(0x9A0010), 0x4Du);
    EXPECT_EQ(Main68k_Fetch_Word(0x900010) >> 8, 0x3Cu);
}

TEST_F(Sega32xSystemRegisters, TheIdentificationTextRepeatsEveryFourBytes)
{
    EXPECT_EQ(Main_Bus_Read_Byte(0xA130EC), 0x4Du);
    EXPECT_EQ(Main_Bus_Read_Word(0xA130EE), 0x5253u);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA150FF), 'S');
    EXPECT_EQ(Main_Bus_Read_Word(0xA14000), 0x4D41u);
}

TEST_F(Sega32xSystemRegisters, TheCommandInterruptIsNotLatched)
{
    Sys_Regs_32X.Master_Int_Mask = 0x02;
    Main_Bus_Write_Word(0xA15102, 0x0001);
    EXPECT_EQ(Master_Sh2.Pending_Level, 8);
    EXPECT_EQ(Slave_Sh2.Pending_Level, 0);
    // A request the mask refuses is lost: unmasking later brings nothing.
    Main_Bus_Write_Byte(0xA15103, 0x02);
    Sys_Regs_32X.Slave_Int_Mask = 0x02;
    EXPECT_EQ(Slave_Sh2.Pending_Level, 0);
    Main_Bus_Write_Byte(0xA15103, 0x02);
    EXPECT_EQ(Slave_Sh2.Pending_Level, 8);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15102), 0u);
}

TEST_F(Sega32xSystemRegisters, CommunicationWordsAndEachSh2sOwnMask)
{
    Main_Bus_Write_Word(0xA15120, 0x1234);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x20004020), 0x1234u);
    Sh2_Write_Byte(Slave_Sh2, 0x402F, 0x9A);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA1512F), 0x9Au);
    Sh2_Write_Long(Master_Sh2, 0x4024, 0xCAFEF00D);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15124), 0xCAFEu);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15126), 0xF00Du);
    Sh2_Write_Byte(Master_Sh2, 0x4001, 0x8F);
    Sh2_Write_Byte(Slave_Sh2, 0x4001, 0x01);
    EXPECT_EQ(Sys_Regs_32X.Master_Int_Mask, 0x8F);
    EXPECT_EQ(Sys_Regs_32X.Slave_Int_Mask, 0x01);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x4000), 0x008Fu);
    EXPECT_EQ(Sh2_Read_Word(Slave_Sh2, 0x4000), 0x0001u);
    // A word write of 0x4000 also sets FM from bit 15.
    Sh2_Write_Word(Slave_Sh2, 0x4000, 0x8001);
    EXPECT_EQ(Sys_Regs_32X.Fm, 0x80);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA15100), 0x80u);
    Sh2_Write_Word(Master_Sh2, 0x4004, 0x0033);
    EXPECT_EQ(Sys_Regs_32X.H_Count, 0x33);
}

TEST_F(Sega32xSystemRegisters, TheDreqRegistersTakeWordsOnly)
{
    Main_Bus_Write_Word(0xA15110, 0x0123);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15110), 0x0120u);
    Main_Bus_Write_Byte(0xA15111, 0xFF);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15110), 0x0120u);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA15111), 0u);
    Main_Bus_Write_Word(0xA1510A, 0x4567);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x400A), 0x4566u);
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x400B), 0u);
}

// The 68000 fills a half of four words while the SH2 reads the other; without a DMA reading
// them the second half fills up and FULL holds further words back.
TEST_F(Sega32xSystemRegisters, FifoHalvesSwapAndDreq0FollowsThem)
{
    Main_Bus_Write_Word(0xA15110, 8);
    Main_Bus_Write_Byte(0xA15107, 0x04);  // 68S
    EXPECT_EQ(Sys_Regs_32X.Fifo_Status, FIFO_EMPTY);
    const struct {
        const char* step;
        int main68k_writes, sh2_reads;
        uint8_t status;
        uint8_t dreq0;
        uint32_t length;
    } steps[] = {
        {"three words", 3, 0, FIFO_EMPTY, 0, 8},
        {"the fourth: the SH2's half", 1, 0, 0, 1, 8},
        {"four more: full", 4, 0, FIFO_FULL, 1, 8},
        {"a ninth is dropped", 1, 0, FIFO_FULL, 1, 8},
        {"the SH2 reads a half: they swap", 0, 4, 0, 1, 4},
        {"the second half: the transfer ends", 0, 4, 0, 0, 0},
    };
    uint16_t next_written = 1, next_read = 1;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        for (int i = 0; i < s.main68k_writes; ++i) Main_Bus_Write_Word(0xA15112, next_written++);
        for (int i = 0; i < s.sh2_reads; ++i) EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x20004012), next_read++);
        EXPECT_EQ(Sys_Regs_32X.Fifo_Status, s.status);
        EXPECT_EQ(Master_Sh2.Onchip.Dreq0_Level, s.dreq0);
        EXPECT_EQ(Sys_Regs_32X.Dreq_Length, s.length);
        EXPECT_EQ(Main_Bus_Read_Word(0xA15106) & 0x80, s.status == FIFO_FULL ? 0x80u : 0u);
    }
    EXPECT_EQ(Main_Bus_Read_Word(0xA15106) & 0x04, 0u);  // 68S cleared with the length
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x4012), 0u);
}

TEST_F(Sega32xSystemRegisters, AMasterDmaChannelTakesTheFifoHalfByHalf)
{
    // Channel 0 on request: word units from the FIFO register into SDRAM, 8 units.
    Sh2_Write_Long(Master_Sh2, 0xFFFFFF80, 0x20004012);  // SAR0
    Sh2_Write_Long(Master_Sh2, 0xFFFFFF84, 0x26001000);  // DAR0
    Sh2_Write_Long(Master_Sh2, 0xFFFFFF88, 8);           // TCR0
    Sh2_Write_Long(Master_Sh2, 0xFFFFFF8C, 0x4401);      // CHCR0: DM incremented, TS word, DE
    Sh2_Write_Long(Master_Sh2, 0xFFFFFFB0, 1);           // DMAOR: DME
    Main_Bus_Write_Word(0xA15110, 8);
    Main_Bus_Write_Byte(0xA15107, 0x04);
    for (uint16_t w = 1; w <= 3; ++w) Main_Bus_Write_Word(0xA15112, 0x1100 + w);
    EXPECT_EQ(Sdram_Long(0x1000), 0u);  // nothing before the fourth word
    Main_Bus_Write_Word(0xA15112, 0x1104);
    EXPECT_EQ(Sdram_Long(0x1000), 0x11011102u);
    EXPECT_EQ(Sdram_Long(0x1004), 0x11031104u);
    EXPECT_EQ(Sys_Regs_32X.Dreq_Length, 4);
    EXPECT_EQ(Sys_Regs_32X.Fifo_Status, FIFO_EMPTY);
    EXPECT_EQ(Master_Sh2.Onchip.Dreq0_Level, 0);
    for (uint16_t w = 5; w <= 8; ++w) Main_Bus_Write_Word(0xA15112, 0x1100 + w);
    EXPECT_EQ(Sdram_Long(0x1008), 0x11051106u);
    EXPECT_EQ(Sdram_Long(0x100C), 0x11071108u);
    EXPECT_EQ(Sys_Regs_32X.Dreq_Length, 0);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15106) & 0x04, 0u);
    EXPECT_EQ(Sh2_Read_Long(Master_Sh2, 0xFFFFFF8C) & 2, 2u);  // TE: the count is done
}

}  // namespace
