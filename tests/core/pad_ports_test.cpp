// Controller ports: the 3- and 6-button handshakes and both teamplayer modes, driven through
// the data registers as a game drives them.
#include "core_fixture.h"

#include "core/pad_ports.h"

#include <vector>

namespace {

// Gives the six teamplayer pads a known state before a test, since they are globals that an
// earlier test may have changed. In the Buttons arrays 0 means pressed and 1 released, so a test
// presses a button by writing 0.
class PadPortTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        for (TeamPad* pad : {&Team_Pad_1B, &Team_Pad_1C, &Team_Pad_1D, &Team_Pad_2B, &Team_Pad_2C, &Team_Pad_2D}) {
            pad->Type = 0;
            for (uint32_t& button : pad->Buttons) button = 1;
        }
    }
    // Writes each value to port 1 and reads it back after each write.
    static std::vector<int> drive_port_1(std::initializer_list<int> writes)
    {
        std::vector<int> reads;
        for (int v : writes) {
            Write_Pad_Port_1(v);
            // The read has to follow its own write directly, because what the port shows depends
            // on the TH level just written and on how many TH pulses came before it.
            reads.push_back(Read_Pad_Port_1());
        }
        return reads;
    }
};

TEST_F(PadPortTest, SixButtonCycleWithEverythingReleased)
{
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
    // 0x40 raises TH and 0x00 lowers it. With TH low the first two reads give 0x33, the third
    // gives 0x30 and the fourth 0x3F; the fifth is 0x33 again, so the cycle repeats after four
    // pulses.
    EXPECT_EQ(drive_port_1({0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00}),
              (std::vector<int>{0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x7F, 0x3F, 0x7F, 0x33}));
}

TEST_F(PadPortTest, SixButtonViewsCarryTheirButtons)
{
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
    Pad_Port_1.Buttons[PAD_UP] = 0;
    Pad_Port_1.Buttons[PAD_START] = 0;
    Pad_Port_1.Buttons[PAD_MODE] = 0;
    Pad_Port_1.Buttons[PAD_Z] = 0;
    // Up clears bit 0 in the first three high reads (0x7F to 0x7E), and Up with Start clears bits
    // 0 and 5 in the first two low reads (0x33 to 0x12). The fourth high read shows the extra
    // buttons instead: Z in bit 0 and Mode in bit 3 turn 0x7F into 0x76. Start stays visible in
    // the last two low reads, 0x10 and 0x1F.
    EXPECT_EQ(drive_port_1({0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00}),
              (std::vector<int>{0x7E, 0x12, 0x7E, 0x12, 0x7E, 0x10, 0x76, 0x1F}));
}

TEST_F(PadPortTest, ThreeButtonPadIgnoresThPulses)
{
    Pad_Port_2.Type = 0;
    // Six pulses go past a full 6-button cycle, so a pad that counted them by mistake would show
    // 0x30 at the third low read.
    for (int i = 0; i < 6; ++i) {
        Write_Pad_Port_2(0x40);
        EXPECT_EQ(Read_Pad_Port_2(), 0x7F);
        Write_Pad_Port_2(0x00);
        EXPECT_EQ(Read_Pad_Port_2(), 0x33);
    }
}

TEST_F(PadPortTest, CountsAgeOutAfter26LinesWithoutWrites)
{
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
    drive_port_1({0x40, 0x00, 0x40, 0x00, 0x40});  // two rising edges: phase 2 next
    // The count survives 26 calls and is cleared by the 27th, while Age stops at 26. The low read
    // that follows is then a first-phase 0x33; with the count still at 2 it would be 0x30.
    for (int line = 0; line < 26; ++line) Age_Pad_Counters();
    EXPECT_EQ(Pad_Port_1.Th_Count, 2);
    Age_Pad_Counters();
    EXPECT_EQ(Pad_Port_1.Th_Count, 0);
    EXPECT_EQ(Pad_Port_1.Age, 26);
    EXPECT_EQ(drive_port_1({0x00}), (std::vector<int>{0x33}));
}

// A teamplayer read: first TH and TR high, then TH low with TR toggling.
std::vector<int> read_teamplayer_port_1(int nibbles)
{
    std::vector<int> reads;
    Write_Pad_Port_1(0x60);
    reads.push_back(Read_Pad_Port_1());
    Write_Pad_Port_1(0x20);
    reads.push_back(Read_Pad_Port_1());
    int tr = 0;
    for (int i = 0; i < nibbles; ++i) {
        // The first of these writes drops TR, and later ones toggle it to clock out one nibble at
        // a time. The mask removes the handshake bits, which change with TR.
        Write_Pad_Port_1(tr << 5);
        reads.push_back(Read_Pad_Port_1() & 0x0F);
        tr ^= 1;
    }
    return reads;
}

TEST_F(PadPortTest, TeamplayerSequenceWithFourPads)
{
    const struct {
        const char* why;
        uint32_t six_buttons;
        std::vector<int> expected;
    } cases[] = {
        {"four 3-button pads", 0, {0x73, 0x3F, 0, 0, 0, 0, 0, 0, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF}},
        {"four 6-button pads", 1, {0x73, 0x3F, 0,   0,   1,   1,   1,   1,   0xF, 0xF,
                                   0xF,  0xF,  0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Pad_Port_1.Type = PAD_TYPE_TEAMPLAYER | c.six_buttons;
        Team_Pad_1B.Type = Team_Pad_1C.Type = Team_Pad_1D.Type = c.six_buttons;
        // The tables depend on the pad types, so they are rebuilt after the types change. Clearing
        // the counts starts the series from its beginning, and Data is preset to the value of the
        // first write, so that write changes no line.
        Build_Teamplayer_Tables();
        Clear_Pad_Counts(Pad_Port_1);
        Pad_Port_1.Data = 0x60;
        // The first two results are the handshake reads 0x73 and 0x3F, hence the 2 taken off. Then
        // come two zeros, four pad types and the button nibbles: two for a 3-button pad, three for
        // a 6-button pad, so 8 or 12 in total. The 3-button case reads one nibble past its end and
        // still gets 0xF.
        EXPECT_EQ(read_teamplayer_port_1(static_cast<int>(c.expected.size()) - 2), c.expected);
    }
}

TEST_F(PadPortTest, TeamplayerBytesCarryThAndTrAndEachPadsButtons)
{
    Pad_Port_1.Type = PAD_TYPE_TEAMPLAYER;
    Team_Pad_1C.Buttons[PAD_LEFT] = 0;   // pad C's direction nibble is nibble 5
    Team_Pad_1B.Buttons[PAD_START] = 0;  // pad B's buttons nibble is nibble 4
    Build_Teamplayer_Tables();
    Pad_Port_1.Data = 0x60;
    std::vector<int> full;
    Write_Pad_Port_1(0x60);
    Write_Pad_Port_1(0x20);
    int tr = 0;
    // Two zeros and four type nibbles come first, so button nibble n lands in full[n + 5]. At odd
    // indexes TR is high, which adds 0x30.
    for (int i = 0; i < 11; ++i) {
        Write_Pad_Port_1(tr << 5);
        full.push_back(Read_Pad_Port_1());
        tr ^= 1;
    }
    // Handshake bits: TH (low) in bit 6, TR in bits 5 and 4.
    EXPECT_EQ(full[0], 0x00);
    EXPECT_EQ(full[1], 0x30);
    EXPECT_EQ(full[6], 0x0F);   // nibble 1: pad A's direction
    EXPECT_EQ(full[9], 0x37);   // nibble 4: pad B's buttons, Start pressed
    EXPECT_EQ(full[10], 0x0B);  // nibble 5: pad C's direction, Left pressed
}

TEST_F(PadPortTest, PortTwoTeamplayerReadsItsOwnPads)
{
    Pad_Port_2.Type = PAD_TYPE_TEAMPLAYER;
    Team_Pad_2D.Buttons[PAD_UP] = 0;
    // A decoy on the other port: if port 2 read port 1's pads, nibbles[12] would be 0xD for Down
    // instead of 0xE for Up.
    Team_Pad_1D.Buttons[PAD_DOWN] = 0;
    Build_Teamplayer_Tables();
    Pad_Port_2.Data = 0x60;
    Write_Pad_Port_2(0x60);
    EXPECT_EQ(Read_Pad_Port_2(), 0x73);
    Write_Pad_Port_2(0x20);
    EXPECT_EQ(Read_Pad_Port_2(), 0x3F);
    std::vector<int> nibbles;
    int tr = 0;
    for (int i = 0; i < 14; ++i) {
        Write_Pad_Port_2(tr << 5);
        nibbles.push_back(Read_Pad_Port_2() & 0x0F);
        tr ^= 1;
    }
    EXPECT_EQ(nibbles[12], 0xE);  // pad 2D's direction, Up pressed
    EXPECT_EQ(nibbles[13], 0xF);
}

TEST_F(PadPortTest, PadSelectModeShowsOnePadOfPortOne)
{
    Pad_Port_1.Type = PAD_TYPE_TEAMPLAYER;
    Pad_Port_1.Buttons[PAD_A] = 0;
    Team_Pad_1B.Buttons[PAD_B] = 0;
    Team_Pad_1C.Buttons[PAD_C] = 0;
    Team_Pad_1D.Buttons[PAD_RIGHT] = 0;
    Build_Teamplayer_Tables();
    Write_Pad_Port_1(0x40);
    // Bits 4 to 6 of the value written to port 2 pick the pad: 0x0C is pad A and 0x3C pad D. A
    // different button is pressed on each pad, so a wrong choice shows. A appears with TH low
    // (0x33 to 0x23); B, C and Right appear with TH high.
    const struct {
        int select;
        int th_high;
        int th_low;
    } cases[] = {{0x0C, 0x7F, 0x23}, {0x1C, 0x6F, 0x33}, {0x2C, 0x5F, 0x33}, {0x3C, 0x77, 0x33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        Write_Pad_Port_2(c.select);
        Write_Pad_Port_1(0x40);
        EXPECT_EQ(Read_Pad_Port_1(), c.th_high);
        Write_Pad_Port_1(0x00);
        EXPECT_EQ(Read_Pad_Port_1(), c.th_low);
    }
    // Selecting 7 picks no pad: port 1 answers 0x70 although its TH was left low.
    Write_Pad_Port_2(0x7C);
    EXPECT_EQ(Read_Pad_Port_1(), 0x70);
}

TEST_F(PadPortTest, PadSelectWriteRestartsTheSelectedPadsPhase)
{
    Pad_Port_1.Type = PAD_TYPE_TEAMPLAYER;
    Team_Pad_1B.Type = 1;
    Build_Teamplayer_Tables();
    Write_Pad_Port_2(0x1C);
    drive_port_1({0x40, 0x00, 0x40, 0x00, 0x40});
    EXPECT_EQ(Pad_Port_1.Th_Count, 2);
    EXPECT_EQ(drive_port_1({0x00}), (std::vector<int>{0x30}));  // the 6-button signature
    // Writing the same selection again is enough to clear the count, even though the chosen pad
    // does not change.
    Write_Pad_Port_2(0x1C);
    EXPECT_EQ(Pad_Port_1.Th_Count, 0);
}

TEST_F(PadPortTest, ShorterSeriesAfterRebuildKeepsTheLongerEntry)
{
    Pad_Port_1.Type = PAD_TYPE_TEAMPLAYER;
    Team_Pad_1D.Type = 1;
    Build_Teamplayer_Tables();
    Pad_Port_1.Data = 0x60;
    const std::vector<int> six = read_teamplayer_port_1(17);
    Team_Pad_1D.Type = 0;
    // X makes the leftover entry visible. With nothing pressed it would read 0xF, the same as a
    // read past the end of a series.
    Team_Pad_1D.Buttons[PAD_X] = 0;
    Build_Teamplayer_Tables();
    Clear_Pad_Counts(Pad_Port_1);
    Pad_Port_1.Data = 0x60;
    const std::vector<int> three = read_teamplayer_port_1(17);
    EXPECT_EQ(six[2 + 6 + 8], 0xF);  // nibble 9: pad D's extra, announced
    EXPECT_EQ(six[2 + 5], 1);
    EXPECT_EQ(three[2 + 5], 0);        // pad D now announces 3 buttons
    EXPECT_EQ(three[2 + 6 + 8], 0xB);  // the stale extra reader of pad D, with X pressed
}

}  // namespace
