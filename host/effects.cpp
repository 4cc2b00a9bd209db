// Effects on the pixels of Screen_Buffer, seen as one sequence of 336 x 240 pixels in row
// order, margins included: the blur of "Fast Blur", the pause picture, and the two idle
// screens (the turning logo and the drifting colour noise).
#include "host/host.h"

#include "vdp/vdp.h"

#include <algorithm>
#include <cmath>

int Idle_Effect_Color = 7;
float Logo_Angle = 0.0f;

// The logo as the build made it: a 256-colour picture, 260 x 180 palette indices.
extern const uint8_t Logo_Palette[256][3];
extern const uint8_t Logo_Indices[LOGO_WIDTH * LOGO_HEIGHT];

namespace {

constexpr size_t PIXELS = size_t(SCREEN_BUFFER_WIDTH) * SCREEN_BUFFER_LINES;

uint16_t Logo_Picture[LOGO_WIDTH * LOGO_HEIGHT];
bool Logo_Loaded = false;
float Logo_Step = 0.05f;
uint32_t Noise_Seed = 1;

bool five_five_five() { return (Pixel_Format & 1) != 0; }

// The noise only needs numbers from 0 to 32767.
int noise_random()
{
    Noise_Seed = Noise_Seed * 214013u + 2531011u;
    return int((Noise_Seed >> 16) & 0x7FFF);
}

uint16_t to_pixel(uint8_t r, uint8_t g, uint8_t b)
{
    if (five_five_five()) return uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A channel one level up or down, kept between 0 and its top level.
int step_channel(int value, int one_level, int top)
{
    value += noise_random() > 11264 ? one_level : -one_level;
    if (value > top) return top;
    return value < one_level ? 0 : value;
}

}  // namespace

const uint16_t* Logo_Pixels()
{
    if (!Logo_Loaded) {
        for (int i = 0; i < LOGO_WIDTH * LOGO_HEIGHT; ++i) {
            const uint8_t* rgb = Logo_Palette[Logo_Indices[i]];
            Logo_Picture[i] = to_pixel(rgb[0], rgb[1], rgb[2]);
        }
        Logo_Loaded = true;
        Logo_Step = 0.05f;
    }
    return Logo_Picture;
}

void Blur_Screen()
{
    uint16_t* p = Screen_Buffer;
    if (Has_Mmx) {
        // Each pixel with the one that follows it; the last one has none and keeps itself.
        const uint16_t red_blue = five_five_five() ? 0x7C1F : 0xF81F;
        const uint16_t green = five_five_five() ? 0x03E0 : 0x07C0;
        for (size_t k = 0; k + 1 < PIXELS; ++k) {
            const uint16_t a = p[k], b = p[k + 1];
            const uint16_t rb = uint16_t((((a & red_blue) >> 1) + ((b & red_blue) >> 1)) & red_blue);
            const uint16_t g = uint16_t((((a & green) >> 1) + ((b & green) >> 1)) & green);
            p[k] = uint16_t(rb + g);
        }
        return;
    }
    // Each pixel with the one before it (black before the first), from the end so that every
    // pixel mixes with the old value.
    const uint16_t red_blue = five_five_five() ? 0x3C0F : 0x780F;
    const uint16_t green = five_five_five() ? 0x01E0 : 0x03E0;
    for (size_t k = PIXELS; k-- > 0;) {
        const uint16_t a = uint16_t(p[k] >> 1), r = uint16_t(k > 0 ? p[k - 1] >> 1 : 0);
        p[k] = uint16_t((a & red_blue) + (a & green) + (r & red_blue) + (r & green));
    }
}

int Grey_Screen()
{
    const bool f555 = five_five_five();
    for (size_t k = 0; k < PIXELS; ++k) {
        const uint16_t p = Screen_Buffer[k];
        const int r = f555 ? (p >> 10) & 0x1F : p >> 11;
        const int g = f555 ? (p >> 5) & 0x1F : (p >> 6) & 0x1F;
        const int b = p & 0x1F;
        const int m = (r + g + b) / 3;
        const int grey = m & ~1;
        const int blue = std::min(2 * m, 31) & ~1;
        Screen_Buffer[k] =
            f555 ? uint16_t((grey << 10) | (grey << 5) | blue) : uint16_t((grey << 11) | (grey << 6) | blue);
    }
    return 1;
}

int Draw_Logo_Screen()
{
    const uint16_t* logo = Logo_Pixels();
    Logo_Angle += Logo_Step;
    double s = std::sin(double(Logo_Angle));
    if (s == 0) s = 1e-7;
    const double zoom = 1.0 / s;
    const int width = (Vdp_State.Registers[12] & 1) ? 320 : 256;
    for (int row = 0; row < SCREEN_BUFFER_LINES; ++row) {
        const int y = row - 120;
        if (y < -90 || y > 89) continue;
        uint16_t* line = Screen_Buffer + size_t(row) * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START;
        const uint16_t* logo_row = logo + size_t(y + 90) * LOGO_WIDTH;
        for (int x = 0; x < width; ++x) {
            // Near an edge-on angle the zoom is huge: the column is tested before it becomes
            // an integer, so no conversion ever overflows.
            const double column = double(x - width / 2) * zoom;
            if (!(column > -131.0 && column < 130.0)) continue;
            const int u = int(column);  // toward zero
            if (u < -130 || u > 129) continue;
            const uint16_t pixel = logo_row[u + 130];
            if (pixel >= 5 && pixel <= 31) continue;  // the logo's blue background
            line[x] = pixel;
        }
    }
    Blur_Screen();
    Present_Frame();
    return 1;
}

int Draw_Noise_Screen()
{
    const bool f555 = five_five_five();
    const uint16_t green_mask = f555 ? 0x03E0 : 0x07C0;
    const uint16_t red_blue_mask = f555 ? 0x7C1F : 0xF81F;
    const int red_mask = f555 ? 0x7C00 : 0xF800, red_level = f555 ? 0x0400 : 0x0800;
    const int green_level = f555 ? 0x0020 : 0x0040;
    uint16_t* p = Screen_Buffer;
    // From the end towards the start, so that both neighbours are still the old pixels. The
    // first row has no row above: it mixes with itself.
    for (size_t k = PIXELS - 1; k >= 1; --k) {
        const uint16_t a = p[k - 1], b = k >= SCREEN_BUFFER_WIDTH ? p[k - SCREEN_BUFFER_WIDTH] : p[k];
        const int g = ((a & green_mask) + (b & green_mask)) >> 1;
        const int rb = ((a & red_blue_mask) + (b & red_blue_mask)) >> 1;
        int red = 0, green = 0, blue = 0;
        if (Idle_Effect_Color & 4) red = step_channel(rb & red_mask, red_level, red_mask);
        if (Idle_Effect_Color & 2) green = step_channel(g & green_mask, green_level, green_mask);
        if (Idle_Effect_Color & 1) blue = step_channel(rb & 0x1F, 1, 0x1F);
        p[k] = uint16_t(red + green + blue);
    }
    Present_Frame();
    return 1;
}
