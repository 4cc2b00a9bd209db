// The two directions of the save-state field table. Values are composed byte by byte in the
// file's order, so a state reads the same on any host; live values are read and written with
// their own width.
#include "media/state_table.h"

#include <cstring>

namespace {

// Moves values between live memory and a part's bytes as the rows direct. On export a value goes
// from load_live through the row's mask to store_file; on import it goes from load_file through
// the same mask to store_live. Section hooks run around the rows, so a row can name a staging
// variable that a hook fills before or applies after. Both live helpers index through live_index,
// whose ^ 1 undoes itself, so the two directions pair the same bytes.
uint32_t live_index(const StateRow& row, uint32_t index)
{
    return row.order == StateOrder::Host_Words ? index ^ 1 : index;
}

uint32_t load_live(const StateRow& row, uint32_t index)
{
    index = live_index(row, index);
    const uint8_t* at = static_cast<const uint8_t*>(row.live) + size_t{index} * row.live_size;
    switch (row.live_size) {
        case 1: return *at;
        case 2: {
            uint16_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        default: {
            uint32_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
    }
}

void store_live(const StateRow& row, uint32_t index, uint32_t value)
{
    index = live_index(row, index);
    uint8_t* at = static_cast<uint8_t*>(row.live) + size_t{index} * row.live_size;
    switch (row.live_size) {
        case 1: *at = static_cast<uint8_t>(value); break;
        case 2: {
            const uint16_t narrow = static_cast<uint16_t>(value);
            std::memcpy(at, &narrow, sizeof narrow);
            break;
        }
        default: std::memcpy(at, &value, sizeof value); break;
    }
}

// The result is zero-extended: a live int of -1 kept in 2 file bytes comes back as 65535, so a
// signed value needs its full width in the file or a sanitize step.
uint32_t load_file(const StateRow& row, const uint8_t* at)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < row.size; ++i) {
        // With size 2 and bytes 0x12 0x34, Big shifts by 8 then 0 and gives 0x1234; Little shifts
        // by 0 then 8 and gives 0x3412.
        const uint32_t shift = row.order == StateOrder::Big ? 8 * (row.size - 1 - i) : 8 * i;
        value |= uint32_t{at[i]} << shift;
    }
    return value;
}

void store_file(const StateRow& row, uint8_t* at, uint32_t value)
{
    for (uint32_t i = 0; i < row.size; ++i) {
        const uint32_t shift = row.order == StateOrder::Big ? 8 * (row.size - 1 - i) : 8 * i;
        at[i] = static_cast<uint8_t>(value >> shift);
    }
}

}  // namespace

void Export_State_Part(std::span<const StateSection> sections, uint8_t* part)
{
    for (const StateSection& section : sections) {
        if (section.stage_export) section.stage_export();
        for (const StateRow& row : section.rows) {
            if (!(row.versions & STATE_WRITTEN)) continue;
            uint8_t* at = part + row.offset;
            for (uint32_t i = 0; i < row.count; ++i, at += row.size) store_file(row, at, load_live(row, i) & row.mask);
        }
    }
}

void Import_State_Part(std::span<const StateSection> sections, const uint8_t* part, uint8_t version)
{
    const uint8_t version_bit = State_Version_Bit(version);
    for (const StateSection& section : sections) {
        // Staging variables outlive a call, so without this refill a row skipped below would hand
        // the sanitize step a value from an earlier save or load.
        if (section.stage_import) section.stage_import(version);
        for (const StateRow& row : section.rows) {
            if (!(row.versions & version_bit)) continue;
            const uint8_t* at = part + row.offset;
            for (uint32_t i = 0; i < row.count; ++i, at += row.size) store_live(row, i, load_file(row, at) & row.mask);
        }
        // Runs before the next section's rows are read, so later sections can build on it: the
        // Sega CD memories choose their word RAM layout by the mode the gate array's sanitize has
        // set.
        if (section.sanitize) section.sanitize(version);
    }
}

uint32_t State_Part_Size(std::span<const StateSection> sections, uint8_t version)
{
    uint32_t end = 0;
    for (const StateSection& section : sections) {
        const uint32_t section_end = State_Rows_End(section.rows, State_Version_Bit(version));
        if (section_end > end) end = section_end;
    }
    return end;
}
