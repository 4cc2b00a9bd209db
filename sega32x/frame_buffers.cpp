// The two frame buffers: the access rules both processors share (the overwrite image), the
// SH2s' page 0x04 and the 68000's window at 0x800000, the switch that hands the buffer not on
// screen to whoever owns the 32X VDP, the fill, and the debugger's view of a buffer.
#include "sega32x/sega32x_internal.h"

#include "m68k/m68k.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

namespace sega32x {

// Buffers hold host-order words: the SH2's byte at an even offset is the word's high byte.
uint8_t frame_buffer_read_byte(const uint16_t* buffer, uint32_t offset)
{
    // Handlers pass the full bus address, so the mask strips the base and folds the overwrite
    // image onto the plain one: 0x820003 and 0x800003 both read byte 3, the low byte of word 1.
    offset &= 0x1FFFF;
    const uint16_t word = buffer[offset >> 1];
    return static_cast<uint8_t>(offset & 1 ? word : word >> 8);
}

uint16_t frame_buffer_read_word(const uint16_t* buffer, uint32_t offset) { return buffer[(offset & 0x1FFFF) >> 1]; }

void frame_buffer_write_byte(uint16_t* buffer, uint32_t offset, uint32_t value)
{
    // One bit more than in the reads is kept, because bit 17 tells the overwrite image from the
    // plain one; it is dropped again when the word is indexed.
    offset &= 0x3FFFF;
    value &= 0xFF;
    if (offset >= 0x20000 && value == 0) return;  // the overwrite image keeps what is under a 0
    uint16_t& word = buffer[(offset & 0x1FFFF) >> 1];
    word = offset & 1 ? static_cast<uint16_t>((word & 0xFF00) | value)
                      : static_cast<uint16_t>((word & 0x00FF) | value << 8);
}

void frame_buffer_write_word(uint16_t* buffer, uint32_t offset, uint32_t value)
{
    // Clearing bit 0 makes an odd address write the word that contains it, and guarantees that
    // offset + 1 below stays inside the same word.
    offset &= 0x3FFFE;
    if (offset < 0x20000) {
        buffer[offset >> 1] = static_cast<uint16_t>(value);
        return;
    }
    // In the overwrite image each byte is tested for 0 on its own, so the word goes through the
    // byte writer twice: 0x1200 written over 0xABCD leaves 0x12CD.
    frame_buffer_write_byte(buffer, offset, value >> 8);
    frame_buffer_write_byte(buffer, offset + 1, value);
}

// The buffer number is a template argument because a handler receives just an address. Switching
// buffers therefore means installing other functions, not testing a flag on each access.
template <int Index> uint8_t main68k_read(uint32_t address)
{
    return frame_buffer_read_byte(Frame_Buffers_32X[Index], address);
}
template <int Index> uint16_t main68k_read_word(uint32_t address)
{
    return frame_buffer_read_word(Frame_Buffers_32X[Index], address);
}
template <int Index> void main68k_write(uint32_t address, uint32_t data)
{
    frame_buffer_write_byte(Frame_Buffers_32X[Index], address, data);
}
template <int Index> void main68k_write_word(uint32_t address, uint32_t data)
{
    frame_buffer_write_word(Frame_Buffers_32X[Index], address, data);
}

// Plain named functions over the templates, so that main_map.cpp can put them in its handler set
// without seeing the template bodies.
uint8_t main68k_read_frame_buffer_0(uint32_t a) { return main68k_read<0>(a); }
uint16_t main68k_read_frame_buffer_0_word(uint32_t a) { return main68k_read_word<0>(a); }
void main68k_write_frame_buffer_0(uint32_t a, uint32_t d) { main68k_write<0>(a, d); }
void main68k_write_frame_buffer_0_word(uint32_t a, uint32_t d) { main68k_write_word<0>(a, d); }
uint8_t main68k_read_frame_buffer_1(uint32_t a) { return main68k_read<1>(a); }
uint16_t main68k_read_frame_buffer_1_word(uint32_t a) { return main68k_read_word<1>(a); }
void main68k_write_frame_buffer_1(uint32_t a, uint32_t d) { main68k_write<1>(a, d); }
void main68k_write_frame_buffer_1_word(uint32_t a, uint32_t d) { main68k_write_word<1>(a, d); }

}  // namespace sega32x

namespace {

using namespace sega32x;

// The SH2s' page 0x04: reads cost 4 (byte) or 5 (word, long) cycles, writes nothing.
constexpr int32_t FB_BYTE_READ_WAITS = 4;
constexpr int32_t FB_WORD_READ_WAITS = 5;

template <int Index> uint8_t sh2_read_fb_byte(Sh2Context& c, uint32_t address)
{
    c.Cycles_Left -= FB_BYTE_READ_WAITS;
    return frame_buffer_read_byte(Frame_Buffers_32X[Index], address);
}
template <int Index> uint16_t sh2_read_fb_word(Sh2Context& c, uint32_t address)
{
    c.Cycles_Left -= FB_WORD_READ_WAITS;
    return frame_buffer_read_word(Frame_Buffers_32X[Index], address);
}
template <int Index> uint32_t sh2_read_fb_long(Sh2Context& c, uint32_t address)
{
    // A long is charged once, like a word, although it is put together from two word reads.
    c.Cycles_Left -= FB_WORD_READ_WAITS;
    const uint16_t* buffer = Frame_Buffers_32X[Index];
    // Aligning down keeps both halves in one long: 0x04000006 reads the words at byte offsets 4
    // and 6, the first becoming the upper half.
    address &= ~3u;
    return uint32_t{frame_buffer_read_word(buffer, address)} << 16 | frame_buffer_read_word(buffer, address + 2);
}
template <int Index> void sh2_write_fb_byte(Sh2Context&, uint32_t address, uint32_t value)
{
    frame_buffer_write_byte(Frame_Buffers_32X[Index], address, value);
}
template <int Index> void sh2_write_fb_word(Sh2Context&, uint32_t address, uint32_t value)
{
    frame_buffer_write_word(Frame_Buffers_32X[Index], address, value);
}
template <int Index> void sh2_write_fb_long(Sh2Context&, uint32_t address, uint32_t value)
{
    address &= ~3u;
    frame_buffer_write_word(Frame_Buffers_32X[Index], address, value >> 16);
    // The upper half of value is still present here; the word writer cuts it off, by its cast in
    // the plain image or by the byte mask in the overwrite image.
    frame_buffer_write_word(Frame_Buffers_32X[Index], address + 2, value);
}

// Builds the table for one buffer at compile time. The order is positional: byte, word and long
// reads, then the writes in the same sizes.
template <int Index> constexpr Sh2PageHandlers sh2_frame_buffer_handlers()
{
    return {sh2_read_fb_byte<Index>,  sh2_read_fb_word<Index>,  sh2_read_fb_long<Index>,
            sh2_write_fb_byte<Index>, sh2_write_fb_word<Index>, sh2_write_fb_long<Index>};
}
constexpr Sh2PageHandlers SH2_NO_FRAME_BUFFER = {Return_Zero_Byte, Return_Zero_Word, Return_Zero_Long,
                                                 Do_Nothing,       Do_Nothing,       Do_Nothing};

// Both pages must get the same table, or an SH2 could still reach a buffer through one page after
// losing it on the other. The accessors mask the address, so the page number does not affect the
// word reached.
void install_sh2_page(Sh2Context& c, const Sh2PageHandlers& h)
{
    Set_Sh2_Page_Handlers(c, 0x04, 0x04, h);
    Set_Sh2_Page_Handlers(c, 0x24, 0x24, h);
}

// The four functions of one window state, kept together so that reads and writes switch at the
// same time.
struct Main68kWindow {
    MainReadByteHandler read_byte;
    MainReadWordHandler read_word;
    MainWriteHandler write_byte;
    MainWriteHandler write_word;
};
uint8_t main68k_no_frame_buffer(uint32_t) { return 0; }
uint16_t main68k_no_frame_buffer_word(uint32_t) { return 0; }
void main68k_frame_buffer_ignored(uint32_t, uint32_t) {}

// The 68000's window: read slot 16 (0x800000-0x87FFFF) and write slot 8 (0x800000-0x8FFFFF).
constexpr int MAIN68K_FB_READ_SLOT = 16;
// The slot numbers differ because read slots are 512 KB and write slots 1 MB: 0x800000 / 0x80000 =
// 16, but 0x800000 / 0x100000 = 8.
constexpr int MAIN68K_FB_WRITE_SLOT = 8;
constexpr Main68kWindow MAIN68K_WINDOWS[2] = {
    {main68k_read_frame_buffer_0, main68k_read_frame_buffer_0_word, main68k_write_frame_buffer_0,
     main68k_write_frame_buffer_0_word},
    {main68k_read_frame_buffer_1, main68k_read_frame_buffer_1_word, main68k_write_frame_buffer_1,
     main68k_write_frame_buffer_1_word},
};
constexpr Main68kWindow MAIN68K_NO_WINDOW = {main68k_no_frame_buffer, main68k_no_frame_buffer_word,
                                             main68k_frame_buffer_ignored, main68k_frame_buffer_ignored};

// Changes the active set alone. Handler_Set_32X stays as built, so copying it again brings back
// its default window and the switch has to run afterwards, as select_32x_map does.
void install_main68k_window(const Main68kWindow& w)
{
    Active_Handler_Set.Read_Byte[MAIN68K_FB_READ_SLOT] = w.read_byte;
    Active_Handler_Set.Read_Word[MAIN68K_FB_READ_SLOT] = w.read_word;
    Active_Handler_Set.Write_Byte[MAIN68K_FB_WRITE_SLOT] = w.write_byte;
    Active_Handler_Set.Write_Word[MAIN68K_FB_WRITE_SLOT] = w.write_word;
}

// The buffer that is not displayed.
uint32_t drawn_buffer() { return (Vdp_Regs_32X.Fb_Control & 1) ^ 1; }

}  // namespace

// Takes 0 or 1 for a buffer; any other number, such as the -1 passed below, takes the page away.
// The run-time number has to be turned into a template argument here.
void sega32x::install_sh2_frame_buffer(Sh2Context& c, int buffer)
{
    install_sh2_page(c, buffer == 0   ? sh2_frame_buffer_handlers<0>()
                        : buffer == 1 ? sh2_frame_buffer_handlers<1>()
                                      : SH2_NO_FRAME_BUFFER);
}

// Has to run after each change of FM or of the displayed buffer, since the installed handlers are
// bound to one buffer and do not look at the registers themselves.
void Update_32X_Frame_Buffer_Access()
{
    // With bit 0 of Fb_Control at 0, buffer 0 is on screen and this gives 1; with the bit set it
    // gives 0.
    const int drawn = static_cast<int>(drawn_buffer());
    const bool sh2s_own = Sys_Regs_32X.Fm & 0x80;
    // Both SH2s get the same answer, and the 68000 below gets the opposite one, so the two sides
    // do not hold the buffer together.
    install_sh2_frame_buffer(Master_Sh2, sh2s_own ? drawn : -1);
    install_sh2_frame_buffer(Slave_Sh2, sh2s_own ? drawn : -1);
    install_main68k_window(sh2s_own ? MAIN68K_NO_WINDOW : MAIN68K_WINDOWS[drawn]);
}

// Stores straight into the array, past the access handlers: a fill value of 0 is written like any
// other, and FM is not consulted.
void Fill_32X_Frame_Buffer()
{
    VdpRegs32X& r = Vdp_Regs_32X;
    uint16_t* buffer = Frame_Buffers_32X[drawn_buffer()];
    // This is a word index, not a byte address; 16 bits cover exactly the 0x10000 words of a
    // buffer.
    uint32_t address = r.Fill_Address & 0xFFFF;
    const uint16_t data = static_cast<uint16_t>(r.Fill_Data);
    // The register holds the count minus 1, so 0 fills one word and 0xFF fills a whole 256-word
    // block.
    for (uint32_t n = (r.Fill_Length & 0xFF) + 1; n > 0; --n) {
        buffer[address] = data;
        // Only the low byte counts up. From 0x12FE, four words go to 0x12FE, 0x12FF, 0x1200 and
        // 0x1201, and the address ends at 0x1202.
        address = (address & 0xFF00) | ((address + 1) & 0xFF);
    }
    // The advanced address is written back, so a following fill goes on where this one stopped;
    // after 256 words it is back at its start.
    r.Fill_Address = address;
}

void Draw_32X_Frame_Buffer(int index)
{
    const uint16_t* buffer = Frame_Buffers_32X[index & 1];
    const uint32_t mode = Vdp_Regs_32X.Bitmap_Mode & 3;
    // Blank mode returns before anything is drawn, so Screen_Buffer keeps its earlier contents,
    // palette rows included.
    if (mode == 0) return;
    constexpr int LINES = 220;
    constexpr int PIXELS = 320;
    for (int line = 0; line < LINES; ++line) {
        uint16_t* out = &Screen_Buffer[line * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START];
        // The line table is the game's own: its entries are followed wherever they point.
        const uint32_t start = buffer[line];
        // Counts words from the line's start. The sum is masked at each read, so a line starting
        // near 0xFFFF continues at word 0 instead of leaving the buffer.
        uint32_t i = 0;
        if (mode == 1) {
            // Two pixels per word, the high byte on the left, so a line uses 160 words.
            for (int x = 0; x < PIXELS; x += 2, ++i) {
                const uint16_t pair = buffer[(start + i) & 0xFFFF];
                out[x] = Palette_Colors_32X[pair >> 8];
                out[x + 1] = Palette_Colors_32X[pair & 0xFF];
            }
        } else if (mode == 2) {
            for (int x = 0; x < PIXELS; ++x, ++i) out[x] = Color_Table_32X[buffer[(start + i) & 0xFFFF]];
        } else {
            // x moves only in the inner loop, and each run has at least one pixel, so the loop
            // ends. A word 0x0305 gives four pixels of entry 5; a run passing the right edge is
            // cut there.
            for (int x = 0; x < PIXELS; ++i) {
                const uint16_t run = buffer[(start + i) & 0xFFFF];
                for (uint32_t n = (run >> 8) + 1u; n > 0 && x < PIXELS; --n) out[x++] = Palette_Colors_32X[run & 0xFF];
            }
        }
    }
    // The palette below: entries 0-127 on rows 220-221, 128-255 on rows 222-223, 2 x 2 each.
    for (int entry = 0; entry < 256; ++entry) {
        // Entry 130 lands on row 220 + 2 = 222, at 2 * 2 = 4 pixels from the picture's left edge.
        const int row = LINES + 2 * (entry >> 7);
        const int x = SCREEN_PICTURE_START + 2 * (entry & 127);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                Screen_Buffer[(row + dy) * SCREEN_BUFFER_WIDTH + x + dx] = Palette_Colors_32X[entry];
    }
}
