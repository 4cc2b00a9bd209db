// The ROMEO layer over a fake card: detection, the timed write queue, the F-number conversion
// and the muting sequence of a reset; and the real scan, which finds no card here.
#include "tests/sound/sound_fixture.h"

#include "core/core.h"
#include "sound/romeo.h"

#include <utility>

namespace {

constexpr uint32_t CARD_PCI = 1 << 8 | 3 << 3;  // bus 1, device 3
constexpr uint32_t CARD_BASE = 0xF0000000;

struct FakeCard {
    std::vector<std::pair<uint32_t, uint32_t>> writes;  // offset, value
    uint32_t now = 1000;
    bool opm_reset_released = false;
} Card;

uint32_t config_read(uint32_t address, uint32_t reg)
{
    if (address != CARD_PCI) return 0xFFFFFFFFu;
    if (reg == 0) return 0x2151u << 16 | 0x6809;
    if (reg == 0x14) return CARD_BASE;
    if (reg == 0x3C) return 0x10B;
    return 0;
}
void write_char(uint32_t address, uint8_t v) { Card.writes.push_back({address - CARD_BASE, v}); }
void write_long(uint32_t address, uint32_t v)
{
    if (address - CARD_BASE == ROMEO_OPM_CONTROL) Card.opm_reset_released = v == 0x80;
    Card.writes.push_back({address - CARD_BASE, v});
}
uint8_t read_char(uint32_t address)
{
    if (address - CARD_BASE == ROMEO_OPM_DATA) return Card.opm_reset_released ? 0 : 0xFF;
    return 0;  // never busy
}
uint32_t read_long(uint32_t) { return 0; }
uint32_t now_ms() { return Card.now; }

const RomeoBus FAKE_BUS = {nullptr, config_read, write_char, nullptr, write_long, read_char,
                           nullptr, read_long,   nullptr,    now_ms,  nullptr};

// The register writes the card's YMF288 received, as {port, register, value}.
std::vector<std::vector<int>> Opn_Writes()
{
    std::vector<std::vector<int>> out;
    for (size_t i = 0; i + 1 < Card.writes.size(); ++i) {
        const uint32_t offset = Card.writes[i].first;
        if (offset != ROMEO_OPN_ADDRESS_0 && offset != ROMEO_OPN_ADDRESS_1) continue;
        const int port = offset == ROMEO_OPN_ADDRESS_1;
        out.push_back({port, static_cast<int>(Card.writes[i].second), static_cast<int>(Card.writes[i + 1].second)});
    }
    return out;
}

class RomeoTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        Card = FakeCard{};
        Set_Romeo_Bus(&FAKE_BUS);
        ASSERT_EQ(Load_Romeo_Driver(), 0);
        ASSERT_EQ(Detect_Romeo(), 0);
        Romeo_Present = 1;
        Init_Chips(44100);  // tells the card the clock and resets it
        Card.writes.clear();
    }
};

}  // namespace

TEST_F(RomeoTest, DetectionResetsBothChips)
{
    EXPECT_EQ(Romeo_Driver.Romeo_Base, CARD_BASE);
    EXPECT_EQ(Romeo_Driver.Romeo_Irq, 0x0Bu);
    EXPECT_EQ(Romeo_Driver.Romeo_Chips, 7u) << "both sides usable, the YM2151 answered";
    EXPECT_EQ(Romeo_Clock, YM2612_CLOCK_NTSC);
    EXPECT_EQ(Romeo_Fnum_Table[4][0x7FF], 4 << 11 | 1962);
}

TEST_F(RomeoTest, QueuedWritesReachTheCardLaterWithConvertedFrequencies)
{
    Write_Ym(0, 0xA4, 0x24);
    Write_Ym(0, 0xA0, 0x3B);
    Write_Ym(0, 0x40, 0x05);
    Flush_Romeo_Queue(150);
    EXPECT_TRUE(Card.writes.empty()) << "not yet 150 ms old";
    Card.now += 150;
    Flush_Romeo_Queue(150);
    const int converted = Romeo_Fnum_Table[4][0x43B];
    EXPECT_EQ(Opn_Writes(),
              (std::vector<std::vector<int>>{{0, 0xA4, converted >> 8}, {0, 0xA0, converted & 0xFF}, {0, 0x40, 0x05}}));
    EXPECT_EQ(Romeo_Driver.Total_Level[1][0], 5);

    // A low byte alone waits for its high byte.
    Card.writes.clear();
    Write_Ym(1, 0xA1, 0x10);
    Card.now += 200;
    Flush_Romeo_Queue(150);
    EXPECT_TRUE(Opn_Writes().empty());
    Write_Ym(1, 0xA5, 0x3F);  // block 7, F-number 0x710
    Card.now += 200;
    Flush_Romeo_Queue(150);
    const int high = Romeo_Fnum_Table[7][0x710];
    EXPECT_EQ(Opn_Writes(), (std::vector<std::vector<int>>{{1, 0xA5, high >> 8}, {1, 0xA1, high & 0xFF}}));

    // The two unused top bits of a high byte never reach past the table: block and F-number
    // are masked to it.
    Card.writes.clear();
    Write_Ym(0, 0xA6, 0xE4);
    Write_Ym(0, 0xA2, 0x3B);
    Card.now += 200;
    Flush_Romeo_Queue(150);
    EXPECT_EQ(Opn_Writes(), (std::vector<std::vector<int>>{{0, 0xA6, converted >> 8}, {0, 0xA2, converted & 0xFF}}));
}

TEST_F(RomeoTest, WithRomeoOffOnlyBankZeroWritesOtherThanKeysReachTheCard)
{
    Romeo_Enabled = 0;
    Write_Ym(0, 0x50, 0x1F);
    Write_Ym(0, 0x28, 0xF0);
    Write_Ym(1, 0x50, 0x1F);
    Card.now += 150;
    Flush_Romeo_Queue(150);
    EXPECT_EQ(Opn_Writes(), (std::vector<std::vector<int>>{{0, 0x50, 0x1F}}));
}

TEST_F(RomeoTest, ABurstBeyondTheQueueIsLost)
{
    for (int i = 0; i < 131080; ++i) Queue_Romeo_Write_Port0(0x30, i & 0xFF);
    EXPECT_EQ(Romeo_Queue_Count, 131071u);
    Card.now += 150;
    Flush_Romeo_Queue(150);
    EXPECT_EQ(Romeo_Queue_Count, 0u);
}

TEST_F(RomeoTest, ResetMutesTheCarriersFirst)
{
    Romeo_Write_Port0(0xB0, 0x07);  // every slot of channel 1 a carrier
    Romeo_Write_Port0(0xB1, 0x04);  // algorithm 4: slots 2 and 3 (S3, S4) of channel 2
    Romeo_Write_Port0(0x41, 0x20);
    Card.writes.clear();
    Reset_Romeo_Opn();
    const auto opn = Opn_Writes();
    ASSERT_GE(opn.size(), 7u);
    EXPECT_EQ(opn[0], (std::vector<int>{0, 7, 63}));
    const std::vector<std::vector<int>> muted(opn.begin() + 1, opn.begin() + 7);
    EXPECT_EQ(muted,
              (std::vector<std::vector<int>>{
                  {0, 0x40, 127}, {0, 0x48, 127}, {0, 0x44, 127}, {0, 0x4C, 127}, {0, 0x45, 127}, {0, 0x4D, 127}}));
    EXPECT_EQ(opn.back(), (std::vector<int>{0, 0x29, 0x83}));
    EXPECT_EQ(Romeo_Queue_Count, 0u);
}

TEST_F(SoundTest, NoCardOnThisMachine)
{
    // The platform's scan of the PCI bus finds no card with the ROMEO ids.
    if (Load_Romeo_Driver() == 0) {
        EXPECT_EQ(Detect_Romeo(), 1);
    }
    EXPECT_EQ(Romeo_Present, 0);
}
