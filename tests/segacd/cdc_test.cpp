// The CD controller: its register file through the sub CPU's index, the per-line transfer to
// each destination with its wrap, the host ports, the decode report and STAT3.
#include "tests/segacd/segacd_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"

namespace {

// Bit n of the first interrupt word stands for a pending level n.
bool sub_pending(int level) { return Sub68k_Context.Interrupts[0] & (1u << level); }

class SegaCdController : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        Sub68k_Context.Interrupts[0] = 0;
        // The pattern makes misplaced data visible: neighbouring bytes differ by 7, and since 7 *
        // 256 vanishes in a byte, the added high part keeps bytes 256 apart from being equal.
        for (uint32_t i = 0; i < CDC_BUFFER_SIZE; ++i) Cdc_Buffer[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    // The sub CPU selects a register through 0xFF8005 and reaches its value through 0xFF8007. An
    // access can move the index on, so both helpers select afresh each time.
    static void write_register(uint32_t index, uint32_t value)
    {
        Sub_Bus_Write_Byte(0xFF8005, index);
        Sub_Bus_Write_Byte(0xFF8007, value);
    }
    static uint8_t read_register(uint32_t index)
    {
        Sub_Bus_Write_Byte(0xFF8005, index);
        return Sub_Bus_Read_Byte(0xFF8007);
    }
    // A transfer of dbc + 1 bytes from dac to the destination at the address register's value.
    static void start_transfer(uint32_t destination, uint32_t address, uint32_t dac, uint32_t dbc)
    {
        Sub_Bus_Write_Byte(0xFF8004, destination);
        Sub_Bus_Write_Word(0xFF800A, address);
        // DOUTEN has to be on before the trigger, which otherwise does nothing. DTEIEN lets the
        // end of the transfer raise its interrupt.
        write_register(1, 0x42);  // DOUTEN, DTEIEN
        Sub_Bus_Write_Byte(0xFF8005, 2);
        // The index moves on from 2 with each write, so the bytes land in registers 2 to 6: count
        // low and high, source low and high, then the trigger. The trigger must come last, once
        // count and source are complete.
        for (uint32_t byte : {dbc & 0xFF, dbc >> 8, dac & 0xFF, dac >> 8, 0u}) Sub_Bus_Write_Byte(0xFF8007, byte);
    }
    static uint16_t buffer_word(uint32_t offset)
    {
        // Words are high byte first, and each byte's offset is wrapped separately, so a word may
        // straddle the end of the buffer.
        return static_cast<uint16_t>(Cdc_Buffer[offset % CDC_BUFFER_SIZE] << 8 |
                                     Cdc_Buffer[(offset + 1) % CDC_BUFFER_SIZE]);
    }
};

TEST_F(SegaCdController, TheResetValuesAndTheIndexThatMovesOn)
{
    EXPECT_EQ(Cdc.IFSTAT, 0xFFu);
    EXPECT_EQ(Cdc.WA, 4704u);
    EXPECT_EQ(Cdc.STAT0, 0x80);
    EXPECT_EQ(Cdc.HEAD3, 1);
    write_register(8, 0x34);
    // The index has moved from 8 to 9, so this is the high byte of WA.
    Sub_Bus_Write_Byte(0xFF8007, 0x12);
    EXPECT_EQ(Cdc.WA, 0x1234u);
    EXPECT_EQ(read_register(10), 0x34) << "WA reads at 10-11";
    // DTTRG with DOUTEN clear does nothing, and the index stays at 6.
    write_register(1, 0x00);
    write_register(6, 0);
    EXPECT_EQ(Cd_Flags & CD_FLAG_TRANSFER, 0u);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8005), 6);
    write_register(15, 0);
    EXPECT_EQ(Cdc.WA, 4704u) << "register 15 resets";
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8005), 15);
}

TEST_F(SegaCdController, APrgRamTransferOf2048BytesTakesFourLinesAndEndsWithLevelFive)
{
    Gate_Array.Int_Mask = 0x20;
    // The address counts units of 8 bytes, so 0x0100 is byte 0x800 of PRG RAM. The count 0x7FF
    // means 2048 bytes, and the source starts at 4, just past a sector's header.
    start_transfer(5, 0x0100, 0x0004, 0x7FF);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8004) & 0x80, 0) << "EDT cleared by DTTRG";
    for (int line = 1; line <= 4; ++line) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(sub_pending(5));
        Run_Cdc_Dma();
        // Each call moves 512 bytes, or 64 address units, so the flag falls and the interrupt
        // comes with the fourth call and not before.
        EXPECT_EQ(Sega_Cd_Regs.Cdc_Dma_Address, 0x0100u + 64 * line);
        EXPECT_EQ((Cd_Flags & CD_FLAG_TRANSFER) == 0, line == 4);
    }
    EXPECT_TRUE(sub_pending(5));
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8004), 0x85) << "EDT, the destination kept";
    EXPECT_EQ(Cdc.DBC, 0u);
    EXPECT_EQ(Cdc.DAC, 0x0804u);
    // These status bits are active low: a set 0x08 means not busy, and a clear 0x40 means an
    // interrupt is pending.
    EXPECT_EQ(Cdc.IFSTAT & 0x48, 0x08) << "DTBSY off, DTEI pending";
    for (uint32_t i : {0u, 1u, 1023u})
        EXPECT_EQ(Sub_Bus_Read_Word(0x800 + 2 * i), buffer_word(4 + 2 * i)) << "word " << i;
}

TEST_F(SegaCdController, ShortCountsEndTheTransferAtOnce)
{
    // Whole words are moved, (dbc + 1) / 2 rounded down. A count of 2 asks for 3 bytes and moves
    // one word, and a count of 0 moves nothing yet still ends the transfer.
    struct Case {
        uint32_t dbc;
        uint32_t words;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {511, 256}, {512, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dbc);
        // Clearing the target first makes the zero word after the transfer proof that nothing more
        // was written.
        std::memset(Prg_Ram, 0, 0x1000);
        start_transfer(5, 0, 0, c.dbc);
        Run_Cdc_Dma();
        EXPECT_EQ(Cd_Flags & CD_FLAG_TRANSFER, 0u);
        EXPECT_EQ(Cdc.DAC, 2 * c.words);
        for (uint32_t w = 0; w < c.words; ++w) ASSERT_EQ(Sub_Bus_Read_Word(2 * w), buffer_word(2 * w)) << w;
        EXPECT_EQ(Sub_Bus_Read_Word(2 * c.words), 0) << "nothing past the count";
    }
}

TEST_F(SegaCdController, EveryDestinationAndItsWrap)
{
    // RAM addresses count 8 bytes and PCM addresses 4: 0xFFFF * 8 is 0x7FFF8, and 0x3FF * 4 is
    // 0xFFC on top of the bank at 0xF000. The wrapping cases start 8 or 4 bytes before the end, so
    // nearly all of the 256 bytes land at the start of the memory.
    struct Case {
        const char* why;
        uint32_t destination, word_ram_mode, address;
        uint8_t* memory;
        uint32_t size, first_offset;
        // True where the memory is read back through the host-word helper, false for PCM RAM,
        // which holds plain bytes.
        bool host_order;
    } cases[] = {
        {"PRG RAM past its end", 5, 0, 0xFFFF, Prg_Ram, sizeof Prg_Ram, 0x7FFF8, true},
        {"2M word RAM past its end", 7, 0, 0x7FFF, Word_Ram, sizeof Word_Ram, 0x3FFF8, true},
        {"the sub CPU's 1M bank (mode 2: bank 1)", 7, 2, 0x3FFF, Word_Ram_1M[1], sizeof Word_Ram_1M[1], 0x1FFF8, true},
        {"the sub CPU's 1M bank (mode 3: bank 0)", 7, 3, 0x0010, Word_Ram_1M[0], sizeof Word_Ram_1M[0], 0x80, true},
        {"PCM wave RAM past its end", 4, 0, 0x3FF, Pcm_Wave_Ram, sizeof Pcm_Wave_Ram, 0xF000 + 0xFFC, false},
    };
    Pcm.Bank = 0xF000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Word_Ram_Mode = c.word_ram_mode;
        std::memset(c.memory, 0, c.size);
        const uint32_t dac = 0x7FF0;  // into the tail past the ring
        start_transfer(c.destination, c.address, dac, 0xFF);
        Run_Cdc_Dma();
        for (uint32_t w = 0; w < 128; ++w) {
            const uint32_t at = (c.first_offset + 2 * w) % c.size;
            const uint16_t got = c.host_order ? Read_Host_Word(c.memory, at)
                                              : static_cast<uint16_t>(c.memory[at] << 8 | c.memory[(at + 1) % c.size]);
            ASSERT_EQ(got, buffer_word(dac + 2 * w)) << "word " << w;
        }
    }
    Pcm.Bank = 0;
    // A source past the buffer's end wraps inside it.
    Word_Ram_Mode = 0;
    start_transfer(5, 0, 0xFFFE, 3);
    Run_Cdc_Dma();
    EXPECT_EQ(Read_Host_Word(Prg_Ram, 0), buffer_word(0xFFFE));
    // Within the transfer the source runs on to 0x10000 and is wrapped by the buffer's size. Only
    // the stored DAC is cut to 16 bits, 0xFFFE + 4 giving 2.
    EXPECT_EQ(Read_Host_Word(Prg_Ram, 2), buffer_word(0x10000));
    EXPECT_EQ(Cdc.DAC, 0x0002u) << "DAC stays 16 bits";
}

TEST_F(SegaCdController, TheHostPortsReadWordByWordForTheirOwnDestinationOnly)
{
    start_transfer(3, 0, 0x0100, 5);  // the sub CPU's port, 6 bytes
    Run_Cdc_Dma();
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8004) & 0x40, 0x40) << "DSR";
    EXPECT_EQ(Main_Bus_Read_Word(0xA12008), 0) << "not the main CPU's port";
    // For a host destination the per-line run moves no data, and a read of the wrong port does not
    // advance the source either.
    EXPECT_EQ(Cdc.DAC, 0x100u);
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8008), buffer_word(0x100));
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8008), buffer_word(0x102));
    EXPECT_NE(Cd_Flags & CD_FLAG_TRANSFER, 0u);
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8008), buffer_word(0x104));
    EXPECT_EQ(Cd_Flags & CD_FLAG_TRANSFER, 0u);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8004) & 0xC0, 0x80) << "EDT, DSR cleared";
    EXPECT_EQ(Cdc.DBC, 0u) << "the sub port ends at 0";

    start_transfer(2, 0, 0xFFFE, 1);  // the main CPU's port
    EXPECT_EQ(Main_Bus_Read_Word(0xA12008), buffer_word(0xFFFE));
    // Reading a word takes 2 from the count, and 1 - 2 wraps to 0xFFFF.
    EXPECT_EQ(Cdc.DBC, 0xFFFFu) << "the main port leaves the decremented count";
    EXPECT_EQ(Main_Bus_Read_Word(0xA12008), 0) << "the transfer has ended";
    EXPECT_EQ(Cdc.DAC, 0u);
}

TEST_F(SegaCdController, TheDecodeReportAndStat3AfterTheTenStatusReads)
{
    Gate_Array.Int_Mask = 0x20;
    write_register(10, 0x80);  // DECEN
    write_register(1, 0x20);   // DECIEN
    Report_Cdc_Decode();
    EXPECT_TRUE(sub_pending(5));
    EXPECT_EQ(Cdc.IFSTAT & 0x20, 0u) << "DECI pending";
    EXPECT_EQ(Cdc.STAT3, 0);
    // Nine of the ten status registers; 14 is left out so that the next check can show STAT3
    // waiting for it.
    for (uint32_t index : {1u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u}) read_register(index);
    EXPECT_EQ(read_register(15), 0) << "the value before";
    EXPECT_EQ(Cdc.STAT3, 0) << "STAT2 not read yet";
    read_register(14);
    // A read of register 15 returns the old value and only then updates STAT3, so 0x80 appears one
    // read later.
    EXPECT_EQ(read_register(15), 0);
    EXPECT_EQ(Cdc.STAT3, 0x80);
    EXPECT_EQ(read_register(15), 0x80);
    EXPECT_EQ(Cdc.IFSTAT & 0x20, 0x20) << "DECI answered";
    // With the decoder off nothing is reported.
    Sub68k_Context.Interrupts[0] = 0;
    // DECIEN is still on, so the silence that follows is due to DECEN alone.
    write_register(10, 0x00);
    Report_Cdc_Decode();
    EXPECT_FALSE(sub_pending(5));
}

}  // namespace
