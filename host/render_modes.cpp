// The ten render modes: Screen_Buffer copied, doubled, interpolated, with dark or dimmed scan
// lines, or enlarged by 2xSaI. Modes that existed in a plain and a packed-arithmetic form keep
// both, since the two differ in their masks and in the interpolation's phase.
#include "host/host.h"

#include "platform/platform.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <cstring>

void Detect_Cpu_Features() { Has_Mmx = Platform_Cpu_Has_Mmx() ? 1 : 0; }

namespace {

enum class Form { Plain, Mmx };

struct PixelMasks {
    uint16_t half, quarter, eighth;
};

template <Form F> PixelMasks pixel_masks()
{
    const bool five_five_five = (Pixel_Format & 1) != 0;
    // The plain forms' half keeps green's top bit of 5:6:5 out of red; the packed form did not.
    const uint16_t half = five_five_five ? 0x3DEF : (F == Form::Mmx ? 0x7BEF : 0x7BCF);
    return {half, uint16_t(five_five_five ? 0x1CE7 : 0x39E7), uint16_t(five_five_five ? 0x0C63 : 0x18E3)};
}

inline uint16_t half(const PixelMasks& m, uint16_t p) { return uint16_t((p >> 1) & m.half); }
inline uint16_t quarter(const PixelMasks& m, uint16_t p) { return uint16_t((p >> 2) & m.quarter); }
inline uint16_t eighth(const PixelMasks& m, uint16_t p) { return uint16_t((p >> 3) & m.eighth); }
inline uint16_t mean(const PixelMasks& m, uint16_t a, uint16_t b) { return uint16_t(half(m, a) + half(m, b)); }

constexpr int PICTURE_ROW_COLUMN_AFTER_320 = SCREEN_PICTURE_START + 320;  // column 328

// The picture lines the routine may read: each line's start, W + 1 pixels (the right
// neighbour included), all inside Screen_Buffer. Lines that would leave it are not drawn.
struct SourcePicture {
    int width;
    int lines;
    size_t stride;  // pixels from one line's start to the next

    const uint16_t* line(int k) const { return Screen_Buffer + SCREEN_PICTURE_START + size_t(k) * stride; }
    uint16_t* row_of(int k) { return Screen_Buffer + size_t(k) * stride; }
};

SourcePicture source_picture(int width, int lines, int skip)
{
    SourcePicture s{std::clamp(width, 0, 320), std::max(lines, 0), 0};
    s.stride = size_t(s.width) + size_t(std::max(skip, 0) / 2);
    if (s.stride == 0) return {0, 0, 0};
    constexpr size_t buffer = size_t(SCREEN_BUFFER_WIDTH) * SCREEN_BUFFER_LINES;
    // Line k reads up to column 8 + W + 2 of its row (2xSaI's second right neighbour).
    const size_t reach = size_t(SCREEN_PICTURE_START) + size_t(s.width) + 3;
    while (s.lines > 0 && (size_t(s.lines) - 1) * s.stride + reach > buffer) --s.lines;
    return s;
}

inline uint16_t* destination_line(uint8_t* destination, int pitch_bytes, int line)
{
    return reinterpret_cast<uint16_t*>(destination + ptrdiff_t(line) * pitch_bytes);
}

void double_pixels(const uint16_t* s, int width, uint16_t* d)
{
    for (int i = 0; i < width; ++i) d[2 * i] = d[2 * i + 1] = s[i];
}

// I(k): the packed form starts each pair with the pixel itself, the plain form with the mean.
template <Form F> void interpolate_line(const PixelMasks& m, const uint16_t* s, int width, uint16_t* d)
{
    for (int i = 0; i < width; ++i) {
        if constexpr (F == Form::Mmx) {
            d[2 * i] = s[i];
            d[2 * i + 1] = mean(m, s[i], s[i + 1]);
        } else {
            d[2 * i] = mean(m, s[i], s[i + 1]);
            d[2 * i + 1] = s[i + 1];
        }
    }
}

void present_normal(uint8_t* destination, int pitch, int width, int lines, int skip)
{
    const SourcePicture src = source_picture(width, lines, skip);
    for (int k = 0; k < src.lines; ++k)
        std::memcpy(destination_line(destination, pitch, k), src.line(k), size_t(src.width) * 2);
}

void present_double(uint8_t* destination, int pitch, int width, int lines, int skip, bool second_line)
{
    const SourcePicture src = source_picture(width, lines, skip);
    for (int k = 0; k < src.lines; ++k) {
        uint16_t* first = destination_line(destination, pitch, 2 * k);
        double_pixels(src.line(k), src.width, first);
        if (second_line) std::memcpy(destination_line(destination, pitch, 2 * k + 1), first, size_t(src.width) * 4);
    }
}

template <Form F> void present_interpolated(uint8_t* destination, int pitch, int width, int lines, int skip)
{
    SourcePicture src = source_picture(width, lines, skip);
    if (src.lines == 0) return;
    const PixelMasks m = pixel_masks<F>();
    // Two alternating line buffers: each interpolated line is built once.
    uint16_t buffers[2][640];
    int older = 0;
    src.row_of(0)[PICTURE_ROW_COLUMN_AFTER_320] = 0;
    interpolate_line<F>(m, src.line(0), src.width, buffers[older]);
    const size_t bytes = size_t(src.width) * 4;
    int out = 0;
    for (int k = 1; k < src.lines; ++k) {
        const int newer = older ^ 1;
        src.row_of(k)[PICTURE_ROW_COLUMN_AFTER_320] = 0;
        interpolate_line<F>(m, src.line(k), src.width, buffers[newer]);
        std::memcpy(destination_line(destination, pitch, out++), buffers[older], bytes);
        uint16_t* between = destination_line(destination, pitch, out++);
        for (int i = 0; i < 2 * src.width; ++i) between[i] = mean(m, buffers[older][i], buffers[newer][i]);
        older = newer;
    }
    std::memcpy(destination_line(destination, pitch, out++), buffers[older], bytes);
    uint16_t* last = destination_line(destination, pitch, out);
    for (int i = 0; i < 2 * src.width; ++i) last[i] = half(m, buffers[older][i]);
}

template <Form F> void present_interpolated_scanline(uint8_t* destination, int pitch, int width, int lines, int skip)
{
    const SourcePicture src = source_picture(width, lines, skip);
    const PixelMasks m = pixel_masks<F>();
    for (int k = 0; k < src.lines; ++k)
        interpolate_line<F>(m, src.line(k), src.width, destination_line(destination, pitch, 2 * k));
}

// Modes 4 and 5: each pixel twice, then the same line dimmed.
template <class Dim>
void present_doubled_dimmed(uint8_t* destination, int pitch, int width, int lines, int skip, Dim dim)
{
    const SourcePicture src = source_picture(width, lines, skip);
    const PixelMasks m = pixel_masks<Form::Mmx>();
    for (int k = 0; k < src.lines; ++k) {
        const uint16_t* s = src.line(k);
        double_pixels(s, src.width, destination_line(destination, pitch, 2 * k));
        uint16_t* second = destination_line(destination, pitch, 2 * k + 1);
        for (int i = 0; i < src.width; ++i) second[2 * i] = second[2 * i + 1] = dim(m, s[i]);
    }
}

// Modes 7 and 8: I(k), then a dimmed line whose pixel pair i comes from s(i) and s(i + 1).
template <class DimmedPair>
void present_interpolated_dimmed(uint8_t* destination, int pitch, int width, int lines, int skip, DimmedPair pair)
{
    const SourcePicture src = source_picture(width, lines, skip);
    const PixelMasks m = pixel_masks<Form::Mmx>();
    for (int k = 0; k < src.lines; ++k) {
        const uint16_t* s = src.line(k);
        interpolate_line<Form::Mmx>(m, s, src.width, destination_line(destination, pitch, 2 * k));
        uint16_t* second = destination_line(destination, pitch, 2 * k + 1);
        for (int i = 0; i < src.width; ++i) pair(m, s[i], s[i + 1], second + 2 * i);
    }
}

// ---- 2xSaI ----
// Eight pixels at a time in 16-bit lanes: every rule's outcome is computed for all of them and
// chosen by lane masks, since the pattern of equal neighbours is too irregular to branch on.

typedef uint16_t Lanes __attribute__((vector_size(16)));
constexpr int LANE_COUNT = 8;

struct SaiMasks {
    Lanes colour, low, quarter_colour, quarter_low;
};

inline Lanes load_lanes(const uint16_t* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// All ones where the condition holds, else zero.
inline Lanes same(Lanes a, Lanes b) { return Lanes(a == b); }
inline Lanes choose(Lanes mask, Lanes yes, Lanes no) { return (yes & mask) | (no & ~mask); }

inline Lanes interpolate(const SaiMasks& m, Lanes a, Lanes b)
{
    return ((a & m.colour) >> 1) + ((b & m.colour) >> 1) + (a & b & m.low);
}

inline Lanes quad_interpolate(const SaiMasks& m, Lanes a, Lanes b, Lanes c, Lanes d)
{
    const Lanes high = ((a & m.quarter_colour) >> 2) + ((b & m.quarter_colour) >> 2) + ((c & m.quarter_colour) >> 2) +
                       ((d & m.quarter_colour) >> 2);
    const Lanes low =
        (((a & m.quarter_low) + (b & m.quarter_low) + (c & m.quarter_low) + (d & m.quarter_low)) >> 2) & m.quarter_low;
    return high + low;
}

// +1 where the two neighbours side with a, -1 (0xFFFF) where with b, 0 where they split.
inline Lanes vote(Lanes a, Lanes b, Lanes c, Lanes d)
{
    const Lanes one = Lanes{} + 1;
    const Lanes ac = same(a, c), ad = same(a, d);
    const Lanes x = (ac & one) + (ad & one);
    const Lanes y = (~ac & same(b, c) & one) + (~ad & same(b, d) & one);
    return (Lanes(x <= one) & one) - (Lanes(y <= one) & one);
}

// One source line into two destination lines. Rows above the first and below the last are
// the buffer's edge rows repeated, so no read leaves Screen_Buffer.
void scale_2xsai_line(const SaiMasks& m, int row, int width, uint16_t* top, uint16_t* bottom)
{
    auto row_at = [](int r) {
        return Screen_Buffer + size_t(std::clamp(r, 0, SCREEN_BUFFER_LINES - 1)) * SCREEN_BUFFER_WIDTH +
               SCREEN_PICTURE_START;
    };
    const uint16_t* above = row_at(row - 1);
    const uint16_t* line = row_at(row);
    const uint16_t* below = row_at(row + 1);
    const uint16_t* below_2 = row_at(row + 2);
    for (int x = 0; x + LANE_COUNT <= width; x += LANE_COUNT) {
        // I E F J / G A B K / H C D L / M N O around A, the pixel at (x, row).
        const Lanes I = load_lanes(above + x - 1), E = load_lanes(above + x), F = load_lanes(above + x + 1),
                    J = load_lanes(above + x + 2);
        const Lanes G = load_lanes(line + x - 1), A = load_lanes(line + x), B = load_lanes(line + x + 1),
                    K = load_lanes(line + x + 2);
        const Lanes H = load_lanes(below + x - 1), C = load_lanes(below + x), D = load_lanes(below + x + 1),
                    L = load_lanes(below + x + 2);
        const Lanes M = load_lanes(below_2 + x - 1), N = load_lanes(below_2 + x), O = load_lanes(below_2 + x + 1);
        const Lanes ad = same(A, D), bc = same(B, C), ab_same = same(A, B);
        const Lanes ab = interpolate(m, A, B), ac = interpolate(m, A, C), quad = quad_interpolate(m, A, B, C, D);
        const Lanes a_right = same(A, C) & same(A, F) & ~same(B, E) & same(B, J);
        const Lanes b_right = same(B, E) & same(B, D) & ~same(A, F) & same(A, I);
        const Lanes a_under = ab_same & same(A, H) & ~same(G, C) & same(C, M);
        const Lanes c_under = same(C, G) & same(C, D) & ~same(A, H) & same(A, I);
        // A-D is a diagonal and B-C not.
        const Lanes right_1 = choose((same(A, E) & same(B, L)) | a_right, A, ab);
        const Lanes under_1 = choose((same(A, G) & same(C, O)) | a_under, A, ac);
        // B-C is a diagonal and A-D not.
        const Lanes right_2 = choose((same(B, F) & same(A, H)) | b_right, B, ab);
        const Lanes under_2 = choose((same(C, H) & same(A, F)) | c_under, C, ac);
        // Both diagonals: flat when A equals B, else the neighbours vote between A and B.
        const Lanes r = vote(A, B, G, E) + vote(A, B, K, F) + vote(A, B, H, N) + vote(A, B, L, O);
        const Lanes r_positive = Lanes(r != 0) & Lanes(r < 0x8000);
        const Lanes r_negative = Lanes(r >= 0x8000);
        const Lanes right_3 = choose(ab_same, A, ab), under_3 = choose(ab_same, A, ac);
        const Lanes diagonal_3 = choose(ab_same | r_positive, A, choose(r_negative, B, quad));
        // Neither diagonal.
        const Lanes right_4 = choose(a_right, A, choose(b_right, B, ab));
        const Lanes under_4 = choose(a_under, A, choose(c_under, C, ac));
        const Lanes both = ad & bc, only_ad = ad & ~bc, only_bc = bc & ~ad;
        const Lanes neither = ~(ad | bc);
        const Lanes right = (right_1 & only_ad) | (right_2 & only_bc) | (right_3 & both) | (right_4 & neither);
        const Lanes under = (under_1 & only_ad) | (under_2 & only_bc) | (under_3 & both) | (under_4 & neither);
        const Lanes diagonal = (A & only_ad) | (B & only_bc) | (diagonal_3 & both) | (quad & neither);
        for (int i = 0; i < LANE_COUNT; ++i) {
            top[2 * (x + i)] = A[i];
            top[2 * (x + i) + 1] = right[i];
            bottom[2 * (x + i)] = under[i];
            bottom[2 * (x + i) + 1] = diagonal[i];
        }
    }
}

}  // namespace

void Present_Normal(uint8_t* d, int pitch, int w, int l, int skip) { present_normal(d, pitch, w, l, skip); }
void Present_Normal_MMX(uint8_t* d, int pitch, int w, int l, int skip) { present_normal(d, pitch, w, l, skip); }
void Present_Double(uint8_t* d, int pitch, int w, int l, int skip) { present_double(d, pitch, w, l, skip, true); }
void Present_Double_MMX(uint8_t* d, int pitch, int w, int l, int skip) { present_double(d, pitch, w, l, skip, true); }
void Present_Scanline(uint8_t* d, int pitch, int w, int l, int skip) { present_double(d, pitch, w, l, skip, false); }
void Present_Scanline_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_double(d, pitch, w, l, skip, false);
}

void Present_Interpolated(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_interpolated<Form::Plain>(d, pitch, w, l, skip);
}
void Present_Interpolated_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_interpolated<Form::Mmx>(d, pitch, w, l, skip);
}
void Present_Interpolated_Scanline(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_interpolated_scanline<Form::Plain>(d, pitch, w, l, skip);
}
void Present_Interpolated_Scanline_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_interpolated_scanline<Form::Mmx>(d, pitch, w, l, skip);
}

void Present_Scanline_50_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_doubled_dimmed(d, pitch, w, l, skip, [](const PixelMasks& m, uint16_t p) { return half(m, p); });
}

void Present_Scanline_25_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_doubled_dimmed(d, pitch, w, l, skip,
                           [](const PixelMasks& m, uint16_t p) { return uint16_t(quarter(m, p) + half(m, p)); });
}

void Present_Interpolated_Scanline_50_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_interpolated_dimmed(d, pitch, w, l, skip, [](const PixelMasks& m, uint16_t a, uint16_t b, uint16_t* out) {
        out[0] = half(m, a);
        out[1] = uint16_t(quarter(m, a) + quarter(m, b));
    });
}

void Present_Interpolated_Scanline_25_MMX(uint8_t* d, int pitch, int w, int l, int skip)
{
    present_interpolated_dimmed(d, pitch, w, l, skip, [](const PixelMasks& m, uint16_t a, uint16_t b, uint16_t* out) {
        const uint16_t t = uint16_t(quarter(m, a) + half(m, a));
        out[0] = t;
        out[1] = uint16_t(half(m, t) + eighth(m, b) + quarter(m, b));
    });
}

void Present_2xSaI_MMX(uint8_t* d, int pitch, int w, int l, int)
{
    if (!Has_Mmx) return;
    const bool five_five_five = (Pixel_Format & 1) != 0;
    const Lanes zero{};
    const SaiMasks m = five_five_five ? SaiMasks{zero + 0x7BDE, zero + 0x0421, zero + 0x739C, zero + 0x0C63}
                                      : SaiMasks{zero + 0xF7DE, zero + 0x0821, zero + 0xE79C, zero + 0x1863};
    // The source advances by whole rows whatever the skip says.
    const SourcePicture src = source_picture(w, l, 2 * (SCREEN_BUFFER_WIDTH - std::clamp(w, 0, 320)));
    for (int k = 0; k < src.lines; ++k) {
        Screen_Buffer[size_t(k) * SCREEN_BUFFER_WIDTH + PICTURE_ROW_COLUMN_AFTER_320] = 0;
        scale_2xsai_line(m, k, src.width, destination_line(d, pitch, 2 * k), destination_line(d, pitch, 2 * k + 1));
    }
}

RenderModeChoice Choose_Render_Mode(int requested, int current, int has_mmx)
{
    struct Row {
        PresentRoutine plain;  // null: the mode exists only in its packed form
        PresentRoutine mmx;
        const char* message;
        int substitute;  // the mode chosen instead without MMX
    };
    static constexpr Row rows[RENDER_MODE_COUNT] = {
        {Present_Normal, Present_Normal_MMX, "Render selected : NORMAL", 0},
        {Present_Double, Present_Double_MMX, "Render selected : DOUBLE", 1},
        {Present_Interpolated, Present_Interpolated_MMX, "Render selected : INTERPOLATED", 2},
        {Present_Scanline, Present_Scanline_MMX, "Render selected : FULL SCANLINE", 3},
        {nullptr, Present_Scanline_50_MMX, "Render selected : 50% SCANLINE", 6},
        {nullptr, Present_Scanline_25_MMX, "Render selected : 25% SCANLINE", 3},
        {Present_Interpolated_Scanline, Present_Interpolated_Scanline_MMX, "Render selected : INTERPOLATED SCANLINE",
         6},
        {nullptr, Present_Interpolated_Scanline_50_MMX, "Render selected : INTERPOLATED 50% SCANLINE", 6},
        {nullptr, Present_Interpolated_Scanline_25_MMX, "Render selected : INTERPOLATED 25% SCANLINE", 6},
        {nullptr, Present_2xSaI_MMX, "Render selected : 2XSAI TOLVER'S ENGINE", 6},
    };
    const bool reapply = requested == -1;
    int mode = reapply ? current : requested;
    if (mode < 0 || mode >= RENDER_MODE_COUNT) mode = 1;
    if (!has_mmx && !rows[mode].plain) mode = reapply ? 1 : rows[mode].substitute;
    const Row& row = rows[mode];
    return {mode, has_mmx ? row.mmx : row.plain, reapply ? nullptr : row.message};
}
