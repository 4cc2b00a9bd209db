// The save-state field table: one row per stored field says where it sits in the file, how
// wide it is there, which live value it mirrors and which bits it keeps. The same rows write a
// state and read it back, so an offset is written once. Rows are grouped into sections, one per
// chip, each with the steps around its rows: what a chip reached only by calls copies into or
// out of the values the rows name, and the one sanitize step after an import. A file part
// (the Genesis part, later the Sega CD's and the 32X's) is a list of sections; an add-on brings
// its part as sections of the same form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Bit v: the rows that files of version v hold. Versions above the last read as the last.
inline constexpr uint8_t STATE_VERSION_0 = 0x01;
inline constexpr uint8_t STATE_VERSION_1 = 0x02;
inline constexpr uint8_t STATE_VERSION_2 = 0x04;
inline constexpr uint8_t STATE_VERSION_3 = 0x08;
inline constexpr uint8_t STATE_VERSION_4 = 0x10;
inline constexpr uint8_t STATE_VERSION_5 = 0x20;
inline constexpr uint8_t STATE_LAST_VERSION = 5;
inline constexpr uint8_t STATE_ALL_VERSIONS = 0x3F;
// The version written: what it holds is what a save writes.
inline constexpr uint8_t STATE_WRITTEN = STATE_VERSION_5;

constexpr uint8_t State_Version_Bit(uint8_t version)
{
    return static_cast<uint8_t>(1u << (version < STATE_LAST_VERSION ? version : STATE_LAST_VERSION));
}

enum class StateOrder : uint8_t {
    Little,      // a value's low byte first
    Big,         // its high byte first (VRAM's words)
    Host_Words,  // single bytes of a memory kept in host word order: file byte i is live byte i ^ 1
};

struct StateRow {
    uint32_t offset;    // first byte in the file, from the start of the row's part
    uint8_t size;       // bytes of one value in the file: 1, 2 or 4
    StateOrder order;   // how the file's bytes map to the live values
    uint8_t live_size;  // bytes of one live value: 1, 2 or 4
    uint8_t versions;   // STATE_VERSION_* bits of the files that hold the row
    uint32_t count;     // values, consecutive in the file and in memory
    void* live;         // the first live value
    uint32_t mask;      // the bits written and taken back
};

// The 68000's status register has no other bits: T, S, the interrupt mask, X N Z V C. The mask
// of both 68000s' rows.
inline constexpr uint16_t M68K_SR_VALID_BITS = 0xA71F;

// Reached only by a row that cannot be (a count past its array, host word order over anything
// but whole pairs of bytes): its table does not compile.
void State_Row_Is_Malformed();

// A row over one live value or over `count` consecutive ones (an array, from its first
// element). The live width comes from the type.
template <class T> consteval StateRow State_Field(uint32_t offset, uint8_t size, T& live, uint32_t mask,
                                                  uint8_t versions = STATE_ALL_VERSIONS)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    return {offset, size, StateOrder::Little, static_cast<uint8_t>(sizeof(T)), versions, 1, &live, mask};
}

template <class T, size_t N> consteval StateRow State_Array(uint32_t offset, uint8_t size, T (&live)[N], uint32_t count,
                                                            uint32_t mask, uint8_t versions = STATE_ALL_VERSIONS,
                                                            StateOrder order = StateOrder::Little)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    if (count > N || (order == StateOrder::Host_Words && (size != 1 || sizeof(T) != 1 || count % 2 != 0)))
        State_Row_Is_Malformed();
    return {offset, size, order, static_cast<uint8_t>(sizeof(T)), versions, count, &live[0], mask};
}

struct StateSection {
    std::span<const StateRow> rows;
    // Before the rows are written: values the rows name that only a chip call can give.
    void (*stage_export)();
    // Before the rows are read: what they do not cover keeps its live value.
    void (*stage_import)(uint8_t version);
    // After the rows were read: every value to its range, the fields derived from others, and
    // the chip calls that apply what the rows staged.
    void (*sanitize)(uint8_t version);
};

// One part of a state file, its rows counted from `part`. The buffer holds the whole part.
void Export_State_Part(std::span<const StateSection> sections, uint8_t* part);
void Import_State_Part(std::span<const StateSection> sections, const uint8_t* part, uint8_t version);
// Bytes of the part that a file of this version must hold: the end of its last row.
uint32_t State_Part_Size(std::span<const StateSection> sections, uint8_t version);

// Where the rows that the given versions hold end: a part's tables check their extent with it
// in static_assert.
constexpr uint32_t State_Rows_End(std::span<const StateRow> rows, uint8_t versions = STATE_ALL_VERSIONS)
{
    uint32_t end = 0;
    for (const StateRow& r : rows) {
        const uint32_t row_end = r.offset + uint32_t{r.size} * r.count;
        if ((r.versions & versions) && row_end > end) end = row_end;
    }
    return end;
}

// The Genesis part at the start of every state file: the VDP, the YM2612, the PSG, the Z80 and
// the main 68000, in the order an import applies them.
extern const std::span<const StateSection> Genesis_State_Sections;

// The 32X part, after the Genesis part of a 32X game's state: both SH2s, the 32X's registers,
// palette, SDRAM and frame buffers.
extern const std::span<const StateSection> Sega32x_State_Sections;

// The Sega CD part, after the Genesis part of a CD game's state: the sub 68000, the gate
// array, the CD controller and drive, CD audio, the graphics and PCM chips, PRG RAM and word RAM.
extern const std::span<const StateSection> Sega_Cd_State_Sections;
