// Controller ports: the bytes the 68000 reads from the two data registers, built from the
// button states that the input poll (or the netplay exchange) leaves in the pad records.
#include "core/pad_ports.h"

namespace {

// A zeroed record would read as every button held down, so all buttons start at 1. Data starts at
// 0x40, TH high, so a first write that keeps TH high is no rising edge and leaves the phase at 0.
constexpr PadPort initial_port()
{
    PadPort port{};
    port.Data = 0x40;
    for (uint32_t& button : port.Buttons) button = 1;
    return port;
}

// Type stays 0, a 3-button pad, until the host sets it.
constexpr TeamPad initial_team_pad()
{
    TeamPad pad{};
    for (uint32_t& button : pad.Buttons) button = 1;
    return pad;
}

}  // namespace

PadPort Pad_Port_1 = initial_port();
PadPort Pad_Port_2 = initial_port();
TeamPad Team_Pad_1B = initial_team_pad();
TeamPad Team_Pad_1C = initial_team_pad();
TeamPad Team_Pad_1D = initial_team_pad();
TeamPad Team_Pad_2B = initial_team_pad();
TeamPad Team_Pad_2C = initial_team_pad();
TeamPad Team_Pad_2D = initial_team_pad();

namespace {

// Only the low bit of a button field counts, so a field can't spill into neighbouring bits of the
// port byte.
inline uint32_t bit(const uint32_t* buttons, int which) { return buttons[which] & 1; }

// The plain pad views by phase (0-3) and TH. A 3-button pad always reads phase 0.
uint8_t plain_pad_view(const uint32_t* b, uint32_t data, uint8_t th_count, bool six_buttons)
{
    const uint32_t th = (data >> 6) & 1;
    // Th_Count rises with TH, so a phase runs from TH high to the following TH low: count 2 gives
    // the usual directions while high and the signature once low, count 3 the extra buttons while
    // high and 0x0F once low. Count 4 is phase 0 again.
    const uint32_t phase = six_buttons ? (th_count & 3u) : 0u;
    const uint32_t start_a = bit(b, PAD_START) << 5 | bit(b, PAD_A) << 4;
    uint32_t value;
    // The key is phase * 2 + TH. With everything released, phase 0 gives 0x7F with TH high (key 1)
    // and 0x33 with TH low (key 0).
    switch (phase << 1 | th) {
        case 0 << 1 | 0:
        case 1 << 1 | 0: value = start_a | bit(b, PAD_DOWN) << 1 | bit(b, PAD_UP); break;
        case 2 << 1 | 0:
            value = start_a;  // the four low bits at 0: the 6-button signature
            break;
        case 3 << 1 | 0: value = start_a | 0x0F; break;
        case 3 << 1 | 1:
            value = 0x40 | bit(b, PAD_C) << 5 | bit(b, PAD_B) << 4 | bit(b, PAD_MODE) << 3 | bit(b, PAD_X) << 2 |
                    bit(b, PAD_Y) << 1 | bit(b, PAD_Z);
            break;
        default:  // TH high, phases 0 to 2
            value = 0x40 | bit(b, PAD_C) << 5 | bit(b, PAD_B) << 4 | bit(b, PAD_RIGHT) << 3 | bit(b, PAD_LEFT) << 2 |
                    bit(b, PAD_DOWN) << 1 | bit(b, PAD_UP);
            break;
    }
    return static_cast<uint8_t>(value);
}

// ---- Teamplayer sequence mode ----
enum class Reader : uint8_t { Empty, First_Id, Second_Id, Handshake, Pad_Type, Direction, Buttons, Extra };

struct SequenceEntry {
    Reader kind;
    uint8_t pad;  // 0 pad A (the port's own), 1-3 pads B-D
};

// Pad numbers 1-3 are team[0] to team[2], hence the pad - 1 at each lookup; pad 0 has to be taken
// from port instead.
struct PortPads {
    PadPort* port;
    TeamPad* team[3];
};

PortPads port_1_pads() { return {&Pad_Port_1, {&Team_Pad_1B, &Team_Pad_1C, &Team_Pad_1D}}; }
PortPads port_2_pads() { return {&Pad_Port_2, {&Team_Pad_2B, &Team_Pad_2C, &Team_Pad_2D}}; }

// 16 TR steps of four entries each, one for every combination of TH and TR.
constexpr int SEQUENCE_LENGTH = 64;
using SequenceTable = SequenceEntry[SEQUENCE_LENGTH];

// Positions 0-15 are fixed; every later entry reads as empty until the builder fills it.
constexpr SequenceEntry HEAD[16] = {
    {Reader::Handshake, 0}, {Reader::Second_Id, 0}, {Reader::Handshake, 0}, {Reader::First_Id, 0},
    {Reader::Pad_Type, 0},  {Reader::Handshake, 0}, {Reader::Pad_Type, 0},  {Reader::Handshake, 0},
    {Reader::Pad_Type, 2},  {Reader::Pad_Type, 1},  {Reader::Pad_Type, 2},  {Reader::Pad_Type, 1},
    {Reader::Empty, 0},     {Reader::Pad_Type, 3},  {Reader::Empty, 0},     {Reader::Pad_Type, 3},
};

// Value-initialising the tables makes every entry Reader::Empty, which relies on Empty being the
// enum's first value.
struct TeamplayerTables {
    SequenceTable port[2];
    constexpr TeamplayerTables() : port{}
    {
        for (auto& table : port)
            for (int p = 0; p < 16; ++p) table[p] = HEAD[p];
    }
};
TeamplayerTables Teamplayer_Tables;

uint8_t read_sequence(const PortPads& pads, const SequenceTable& table)
{
    const PadPort& port = *pads.port;
    const uint32_t th = (port.Data >> 6) & 1;
    const uint32_t tr = (port.Data >> 5) & 1;
    // Example: Tr_Count 4 with TH low and TR high is 4 * 4 + 0 + 1 = 17. The mask keeps the index
    // within 0-63.
    const SequenceEntry entry = table[(port.Tr_Count & 15u) * 4 + th * 2 + tr];
    const uint32_t h = th << 6 | tr << 5 | tr << 4;  // bit 4, the acknowledge line, follows TR
    const uint32_t* b = entry.pad == 0 ? port.Buttons : pads.team[entry.pad - 1]->Buttons;
    uint32_t value = h;
    switch (entry.kind) {
        // Both ids are whole bytes that already contain the line bits of their places in HEAD:
        // position 3 has TH and TR high (0x70 | 3), position 1 only TR high (0x30 | 0x0F).
        case Reader::First_Id: return 0x73;
        case Reader::Second_Id: return 0x3F;
        case Reader::Handshake: break;
        case Reader::Pad_Type: value |= entry.pad == 0 ? (port.Type & 1) : (pads.team[entry.pad - 1]->Type & 1); break;
        case Reader::Direction:
            value |= bit(b, PAD_RIGHT) << 3 | bit(b, PAD_LEFT) << 2 | bit(b, PAD_DOWN) << 1 | bit(b, PAD_UP);
            break;
        case Reader::Buttons:
            value |= bit(b, PAD_START) << 3 | bit(b, PAD_A) << 2 | bit(b, PAD_C) << 1 | bit(b, PAD_B);
            break;
        case Reader::Extra:
            value |= bit(b, PAD_MODE) << 3 | bit(b, PAD_X) << 2 | bit(b, PAD_Y) << 1 | bit(b, PAD_Z);
            break;
        case Reader::Empty: value |= 0x0F; break;
    }
    return static_cast<uint8_t>(value);
}

// Lays out the pads' nibbles in the order A to D, two or three per pad. Only the pad types are
// fixed here; button states are looked up at each read, so a press needs no rebuild.
void build_sequence(const PortPads& pads, SequenceTable& table)
{
    int n = 0;
    auto place = [&](Reader kind, uint8_t pad) {
        ++n;
        // Entries follow TR with TH low: each step is read with TR high, then low, before the next
        // rising edge. n = 1 goes to position 12 (step 3, TR low), n = 2 to 17 and n = 3 to 16
        // (step 4, TR high, then low). Four 6-button pads end at n = 12, position 37, inside the
        // table.
        table[12 + 4 * (n / 2) + (1 - n % 2)] = {kind, pad};
    };
    for (uint8_t pad = 0; pad < 4; ++pad) {
        const bool six = pad == 0 ? (pads.port->Type & 1) != 0 : (pads.team[pad - 1]->Type & 1) != 0;
        place(Reader::Direction, pad);
        place(Reader::Buttons, pad);
        if (six) place(Reader::Extra, pad);
    }
}

void write_port(PadPort& port, uint32_t value)
{
    // The edge tests need the previous byte, so Data is replaced last.
    const uint32_t old = port.Data;
    // Only a change from low to high counts; writing 0x40 twice adds one at most. The 8-bit
    // counter wraps at 256, a multiple of both 4 and 16, so neither phase nor step jumps.
    if (!(old & 0x40) && (value & 0x40)) ++port.Th_Count;
    // Port 2 selecting a pad in port 1's pad-select mode restarts that pad's 6-button phase.
    if (&port == &Pad_Port_2 && (Pad_Port_1.Type & PAD_TYPE_TEAMPLAYER) && (value & 0x0C)) Clear_Pad_Counts(Pad_Port_1);
    // Any write restarts the timeout, even one that changes no line.
    port.Age = 0;
    if ((port.Type & PAD_TYPE_TEAMPLAYER) && !(old & 0x20) && (value & 0x20)) ++port.Tr_Count;
    port.Data = value & 0xFF;
}

void age_port(PadPort& port)
{
    // After a write, 26 calls bring Age to 26; the 27th and later ones clear the counts, so an
    // idle port returns to phase 0 and step 0.
    if (port.Age <= 25)
        ++port.Age;
    else
        Clear_Pad_Counts(port);
}

}  // namespace

void Clear_Pad_Counts(PadPort& port)
{
    port.Th_Count = 0;
    port.Tr_Count = 0;
}

uint8_t Read_Pad_Port_1()
{
    if (!(Pad_Port_1.Type & PAD_TYPE_TEAMPLAYER))
        return plain_pad_view(Pad_Port_1.Buttons, Pad_Port_1.Data, Pad_Port_1.Th_Count, Pad_Port_1.Type & 1);
    if (Pad_Port_2.Data & 0x0C) {
        // Pad-select mode: port 2's data register chooses which of port 1's pads it shows.
        if (Pad_Port_2.Data & 0x40) return 0x70;
        const PortPads pads = port_1_pads();
        // Bits 4-5 hold the pad number: 0x0C selects pad A, 0x2C pad C. TH and the phase still
        // come from port 1, while the button count is the selected pad's own.
        const uint32_t selected = (Pad_Port_2.Data >> 4) & 3;
        const uint32_t* buttons = selected == 0 ? Pad_Port_1.Buttons : pads.team[selected - 1]->Buttons;
        const uint32_t type = selected == 0 ? Pad_Port_1.Type : pads.team[selected - 1]->Type;
        return plain_pad_view(buttons, Pad_Port_1.Data, Pad_Port_1.Th_Count, type & 1);
    }
    return read_sequence(port_1_pads(), Teamplayer_Tables.port[0]);
}

// Port 2 has no pad-select mode: with a teamplayer it always answers in sequence.
uint8_t Read_Pad_Port_2()
{
    if (!(Pad_Port_2.Type & PAD_TYPE_TEAMPLAYER))
        return plain_pad_view(Pad_Port_2.Buttons, Pad_Port_2.Data, Pad_Port_2.Th_Count, Pad_Port_2.Type & 1);
    return read_sequence(port_2_pads(), Teamplayer_Tables.port[1]);
}

void Write_Pad_Port_1(uint32_t value) { write_port(Pad_Port_1, value); }
void Write_Pad_Port_2(uint32_t value) { write_port(Pad_Port_2, value); }

void Age_Pad_Counters()
{
    age_port(Pad_Port_1);
    age_port(Pad_Port_2);
}

void Build_Teamplayer_Tables()
{
    build_sequence(port_1_pads(), Teamplayer_Tables.port[0]);
    build_sequence(port_2_pads(), Teamplayer_Tables.port[1]);
}
