// The two SH-2 contexts and what builds them: the default and cache-array page handlers, the
// handler and fetch-region setters, the fetch-region look-up, and the register and memory
// access the debugger and the save states use.
#include <cstring>

#include "sh2/interpreter.h"
#include "sh2/onchip.h"

// Builds and serves the SH-2 contexts around six tables of 256 handlers, indexed by the top byte
// of the address, one table per access width and direction. Init_Sh2_Context() clears a context
// and gives every page a handler, after which the setters replace pages and fetch regions for the
// machine's map. Instruction fetch bypasses the handlers: a region found in the list is copied
// into the context and turns SH-2 addresses into host pointers by adding an offset. Setting the PC
// runs that look-up, while debugger-style memory access goes through the same handler tables as
// the program's own.
Sh2Context Master_Sh2;
Sh2Context Slave_Sh2;

// These defaults fill every page at first, because the access functions call through the tables
// without a null test.
uint8_t Return_Zero_Byte(Sh2Context&, uint32_t) { return 0; }
uint16_t Return_Zero_Word(Sh2Context&, uint32_t) { return 0; }
uint32_t Return_Zero_Long(Sh2Context&, uint32_t) { return 0; }
void Do_Nothing(Sh2Context&, uint32_t, uint32_t) {}

// ---- The cache data array, big-endian ------------------------------------------------------

uint8_t Sh2_Read_Cache_Array_Byte(Sh2Context& c, uint32_t address) { return c.Cache_Data[address & 0xFFFu]; }
// The array is 4 KB and repeats through its page; the mask also drops bit 0, so 0xC0001235 reads
// bytes 0x234 and 0x235.
uint16_t Sh2_Read_Cache_Array_Word(Sh2Context& c, uint32_t address)
{
    const uint8_t* p = c.Cache_Data + (address & 0xFFEu);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
// Dropping the low two bits keeps all four bytes inside the array, as the highest start is 0xFFC.
uint32_t Sh2_Read_Cache_Array_Long(Sh2Context& c, uint32_t address)
{
    const uint8_t* p = c.Cache_Data + (address & 0xFFCu);
    // The bytes are widened to unsigned first, since a top byte of 0x80 or more shifted as an int
    // would reach the sign bit.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
void Sh2_Write_Cache_Array_Byte(Sh2Context& c, uint32_t address, uint32_t value)
{
    c.Cache_Data[address & 0xFFFu] = static_cast<uint8_t>(value);
}
void Sh2_Write_Cache_Array_Word(Sh2Context& c, uint32_t address, uint32_t value)
{
    uint8_t* p = c.Cache_Data + (address & 0xFFEu);
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}
// Stores the high byte first whatever the host's byte order, so byte, word and long accesses agree
// on the contents.
void Sh2_Write_Cache_Array_Long(Sh2Context& c, uint32_t address, uint32_t value)
{
    uint8_t* p = c.Cache_Data + (address & 0xFFCu);
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// ---- Set-up --------------------------------------------------------------------------------

namespace {

// Both ends are included and only their low 8 bits count, so callers pass page numbers, not
// addresses. If first is above last after masking, nothing is set.
template <class Handler> void set_pages(Handler* table, uint32_t first, uint32_t last, Handler handler)
{
    first &= 0xFF;
    last &= 0xFF;
    for (uint32_t page = first; page <= last; ++page) table[page] = handler;
}

}  // namespace

// Leaves the context with no current region. Pc_Pointer is not touched, so a caller that still
// needs the PC must store it again to match the zero offset, as lose_region() does.
void sh2::clear_region_cache(Sh2Context& c)
{
    c.Region_Low = 1;  // Low above High: no value lies in it
    c.Region_High = 0;
    c.Fetch_Offset = 0;
    // The highest possible low bound with a limit of 0 makes the host range empty as well.
    c.Fetch_Host_Low = ~uintptr_t{0};
    c.Fetch_Limit = 0;
}

void Init_Sh2_Context(Sh2Context& c, int slave)
{
    sh2::build_shared_tables();
    // Wipes handlers, fetch regions and registers alike, so a machine's map has to be installed
    // after this function, never before it.
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    // Covers all 256 pages first; the cache array and on-chip pages below then replace their own
    // entries, so this order matters.
    Set_Sh2_Page_Handlers(
        c, 0x00, 0xFF,
        {&Return_Zero_Byte, &Return_Zero_Word, &Return_Zero_Long, &Do_Nothing, &Do_Nothing, &Do_Nothing});
    Set_Sh2_Page_Handlers(c, 0xC0, 0xC0,
                          {&Sh2_Read_Cache_Array_Byte, &Sh2_Read_Cache_Array_Word, &Sh2_Read_Cache_Array_Long,
                           &Sh2_Write_Cache_Array_Byte, &Sh2_Write_Cache_Array_Word, &Sh2_Write_Cache_Array_Long});
    Set_Sh2_Page_Handlers(c, 0xFF, 0xFF,
                          {&Sh2_Read_Onchip_Byte, &Sh2_Read_Onchip_Word, &Sh2_Read_Onchip_Long, &Sh2_Write_Onchip_Byte,
                           &Sh2_Write_Onchip_Word, &Sh2_Write_Onchip_Long});
    // An end marker in entry 0 makes the fetch list empty until a region is set.
    c.Fetch_Regions[0].Host_Offset = SH2_END_OF_FETCH_REGIONS;
    sh2::clear_region_cache(c);
    sh2::init_onchip(c, slave != 0);
}

// Entries are searched in index order up to the end marker, so the lower index wins where regions
// overlap. The region cached in the context is not refreshed here; Sh2_Set_Pc() searches the list
// anew.
void Set_Sh2_Fetch_Region(Sh2Context& c, uint32_t index, uint32_t low, uint32_t high, uintptr_t host_base,
                          uint32_t host_bytes)
{
    Sh2FetchRegion& r = c.Fetch_Regions[index & 0xFF];
    const uint32_t first = low & ~1u;
    r.Low = low;
    r.High = high;
    // Adding an SH-2 address to this offset gives its host pointer. The subtraction may wrap,
    // which the later addition undoes.
    r.Host_Offset = host_base - first;
    // Worked out in 64 bits, as a region from 0 to 0xFFFFFFFF spans 0x100000000 bytes, which would
    // be 0 in 32 bits. A high below low gives an empty span.
    const uint64_t span = high >= first ? uint64_t{high} - first + 1 : 0;
    // A host_bytes of 0 means the buffer is as long as the region: 0x02000000-0x023FFFFF then ends
    // 0x400000 bytes after host_base.
    r.Host_End = host_base + (host_bytes ? uint64_t{host_bytes} : span);
}

// The single setters change one table and leave the other five, so a page can mix handlers from
// different sources.
void Set_Sh2_Read_Byte_Handler(Sh2Context& c, uint32_t first, uint32_t last, Sh2ReadByteHandler handler)
{
    set_pages(c.Read_Byte, first, last, handler);
}
void Set_Sh2_Read_Word_Handler(Sh2Context& c, uint32_t first, uint32_t last, Sh2ReadWordHandler handler)
{
    set_pages(c.Read_Word, first, last, handler);
}
void Set_Sh2_Read_Long_Handler(Sh2Context& c, uint32_t first, uint32_t last, Sh2ReadLongHandler handler)
{
    set_pages(c.Read_Long, first, last, handler);
}
void Set_Sh2_Write_Byte_Handler(Sh2Context& c, uint32_t first, uint32_t last, Sh2WriteHandler handler)
{
    set_pages(c.Write_Byte, first, last, handler);
}
void Set_Sh2_Write_Word_Handler(Sh2Context& c, uint32_t first, uint32_t last, Sh2WriteHandler handler)
{
    set_pages(c.Write_Word, first, last, handler);
}
void Set_Sh2_Write_Long_Handler(Sh2Context& c, uint32_t first, uint32_t last, Sh2WriteHandler handler)
{
    set_pages(c.Write_Long, first, last, handler);
}

void Set_Sh2_Page_Handlers(Sh2Context& c, uint32_t first, uint32_t last, const Sh2PageHandlers& h)
{
    set_pages(c.Read_Byte, first, last, h.Read_Byte);
    set_pages(c.Read_Word, first, last, h.Read_Word);
    set_pages(c.Read_Long, first, last, h.Read_Long);
    set_pages(c.Write_Byte, first, last, h.Write_Byte);
    set_pages(c.Write_Word, first, last, h.Write_Word);
    set_pages(c.Write_Long, first, last, h.Write_Long);
}

// Copies the handlers as they are now, page 0x06 to 0x26 for example. Later changes to pages
// 0x00-0x0F do not follow, so call this after they are set.
void Mirror_Sh2_Cache_Through(Sh2Context& c)
{
    for (uint32_t page = 0x00; page <= 0x0F; ++page) {
        c.Read_Byte[page | 0x20] = c.Read_Byte[page];
        c.Read_Word[page | 0x20] = c.Read_Word[page];
        c.Read_Long[page | 0x20] = c.Read_Long[page];
        c.Write_Byte[page | 0x20] = c.Write_Byte[page];
        c.Write_Word[page | 0x20] = c.Write_Word[page];
        c.Write_Long[page | 0x20] = c.Write_Long[page];
    }
}

// ---- Fetch regions -------------------------------------------------------------------------

namespace sh2 {

// On failure found is left unwritten, so callers may use it only after a true result.
bool look_up_region(const Sh2Context& c, uint32_t v, bool current_first, Region& found)
{
    // The short cut reuses the region already in the context and skips the list; callers that need
    // a fresh search pass false.
    if (current_first && in_region(c.Region_Low, c.Region_High, v) && v + c.Fetch_Offset <= c.Fetch_Limit) {
        found = {c.Region_Low, c.Region_High, c.Fetch_Offset, c.Fetch_Host_Low, c.Fetch_Limit};
        return true;
    }
    for (const Sh2FetchRegion& r : c.Fetch_Regions) {
        if (r.Host_Offset == SH2_END_OF_FETCH_REGIONS) break;
        // The instruction must also lie inside the host buffer, which the caller may have
        // declared shorter than the region.
        if (in_region(r.Low, r.High, v) && v + r.Host_Offset <= r.Host_End + 2) {
            // The limit saved is the same bound just tested, so a later look-up through the cached
            // copy gives the same answer as the list.
            found = {r.Low, r.High, r.Host_Offset, r.Host_Offset + (r.Low & ~1u), r.Host_End + 2};
            return true;
        }
    }
    return false;
}

// Moves only the region, not Pc_Pointer, which still holds a pointer made with the old offset; the
// caller must rebuild it.
void set_region(Sh2Context& c, const Region& r)
{
    c.Region_Low = r.low;
    c.Region_High = r.high;
    c.Fetch_Offset = r.offset;
    c.Fetch_Host_Low = r.host_low;
    c.Fetch_Limit = r.limit;
}

Sh2Step lose_region(Sh2Context& c, uint32_t v)
{
    // Has to come before the pointer is stored, as the value in Pc_Pointer is only right with an
    // offset of 0.
    clear_region_cache(c);
    c.Pc_Pointer = v;  // with the offset cleared, the pointer is the SH-2 value itself
    return stop_slice(c, v, SH2_NO_FETCH);
}

}  // namespace sh2

// ---- Registers -----------------------------------------------------------------------------

uint32_t Sh2_Get_Reg(const Sh2Context& c, uint32_t n) { return c.R[n & 15]; }
uint32_t Sh2_Get_Pc(const Sh2Context& c)
{
    // While the context is running the answer is this marker instead of a PC, and Sh2_Set_Pc()
    // ignores writes in the same state.
    if (c.Status & SH2_RUNNING) return 0xFFFFFFFFu;
    return sh2::sh2_pc(c, c.Pc_Pointer);
}
// SR is kept unpacked in the context and is put together on each call.
uint32_t Sh2_Get_Sr(const Sh2Context& c) { return sh2::pack_sr(c.Sr_Bytes); }
uint32_t Sh2_Get_Gbr(const Sh2Context& c) { return c.Gbr; }
uint32_t Sh2_Get_Vbr(const Sh2Context& c) { return c.Vbr; }
uint32_t Sh2_Get_Pr(const Sh2Context& c) { return c.Pr; }
uint32_t Sh2_Get_Mach(const Sh2Context& c) { return c.Mach; }
uint32_t Sh2_Get_Macl(const Sh2Context& c) { return c.Macl; }

void Sh2_Set_Pc(Sh2Context& c, uint32_t value)
{
    if (c.Status & SH2_RUNNING) return;
    sh2::Region r;
    // Passes false so that a list changed since the last look-up is honoured even if the address
    // lies in the cached region.
    if (!sh2::look_up_region(c, value, false, r)) {
        // The address is still kept, so Sh2_Get_Pc() has a value to work from although nothing can
        // be fetched there.
        sh2::lose_region(c, value);
        return;
    }
    sh2::set_region(c, r);
    c.Pc_Pointer = value + r.offset;
    // Lifts the stop an earlier PC outside every region had left behind.
    c.Status &= ~SH2_NO_FETCH;
}
// The mask keeps the bits SR has on the SH-2: T, S, the four interrupt mask bits, Q and M.
void Sh2_Set_Sr(Sh2Context& c, uint32_t value) { sh2::unpack_sr(c, value & 0x3F3u); }
void Sh2_Set_Gbr(Sh2Context& c, uint32_t value) { c.Gbr = value; }
void Sh2_Set_Vbr(Sh2Context& c, uint32_t value) { c.Vbr = value; }
void Sh2_Set_Pr(Sh2Context& c, uint32_t value) { c.Pr = value; }
void Sh2_Set_Mach(Sh2Context& c, uint32_t value) { c.Mach = value; }
void Sh2_Set_Macl(Sh2Context& c, uint32_t value) { c.Macl = value; }

// ---- Memory --------------------------------------------------------------------------------

uint32_t Sh2_Read_Byte(Sh2Context& c, uint32_t address) { return c.Read_Byte[address >> 24](c, address); }
// Address 0x26001234 uses table entry 0x26, and the handler gets the whole address. This is a real
// access, with the side effects the handler has; Sh2_Peek_Word() is the quieter way.
uint32_t Sh2_Read_Word(Sh2Context& c, uint32_t address) { return c.Read_Word[address >> 24](c, address); }
uint32_t Sh2_Read_Long(Sh2Context& c, uint32_t address) { return c.Read_Long[address >> 24](c, address); }
// Cuts the value to its width before the call, so handlers get no stray upper bits; the word form
// does the same.
void Sh2_Write_Byte(Sh2Context& c, uint32_t address, uint32_t value)
{
    c.Write_Byte[address >> 24](c, address, value & 0xFFu);
}
void Sh2_Write_Word(Sh2Context& c, uint32_t address, uint32_t value)
{
    c.Write_Word[address >> 24](c, address, value & 0xFFFFu);
}
void Sh2_Write_Long(Sh2Context& c, uint32_t address, uint32_t value) { c.Write_Long[address >> 24](c, address, value); }

// ---- Peeks ---------------------------------------------------------------------------------

namespace {

// Room for the register pages of both SH-2s' maps, and two more.
constexpr int PEEK_FORM_ROOM = 4;
// Shared by both contexts and keyed by handler rather than by page, so one entry serves every page
// that uses that handler.
Sh2PeekForm peek_forms[PEEK_FORM_ROOM];
int peek_form_count = 0;

}  // namespace

void Add_Sh2_Peek_Form(const Sh2PeekForm& form)
{
    // The first form registered for a handler stays; a later one with the same Read_Word is
    // ignored, which also makes repeated set-up harmless to the table's room.
    for (int i = 0; i < peek_form_count; ++i)
        if (peek_forms[i].Read_Word == form.Read_Word) return;
    // A form that finds the table full is dropped silently, and peeks of its pages then use the
    // ordinary read handler.
    if (peek_form_count < PEEK_FORM_ROOM) peek_forms[peek_form_count++] = form;
}

uint32_t Sh2_Peek_Word(Sh2Context& c, uint32_t address)
{
    const Sh2ReadWordHandler handler = c.Read_Word[address >> 24];
    // A handler with no registered form is called itself, so such a page is really read, side
    // effects included.
    Sh2ReadWordHandler peek = handler;
    for (int i = 0; i < peek_form_count; ++i)
        if (peek_forms[i].Read_Word == handler) peek = peek_forms[i].Peek_Word;
    // A handler may charge wait cycles to the context; putting the count back keeps a peek from
    // changing the SH-2's timing.
    const int32_t cycles_left = c.Cycles_Left;
    const uint32_t value = peek(c, address);
    c.Cycles_Left = cycles_left;
    return value;
}
