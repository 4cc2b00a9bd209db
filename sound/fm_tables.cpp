// The FM engine's shared tables: built once, except the two that depend on the ratio of FM
// clock periods to generated samples, which are rebuilt whenever that ratio changes.
#include "sound/fm_engine.h"

#include <cmath>

// Twice the attenuation in steps of 1/256 octave, with the sign in the lowest bit. AM values are
// multiples of 8, so adding one leaves that bit to choose between the positive and negative
// entries of Exp_Table.
int Sine_Log_Table[SINE_LOG_ENTRIES];
int Exp_Table[EXP_ENTRIES];
int Detune_Table[8 * 32];
uint8_t Key_Code_Table[128];
int Pm_Table[8][256];
int Am_Table[4][256];
int Lfo_Pm_Wave[256];
int Lfo_Am_Wave[256];
uint32_t Multiple_Table[16];
uint32_t Eg_Rate_Table[64];
// Starts at 0, so the first non-zero ratio differs and gets the tables built.
uint32_t Fm_Ratio;

// In units of 8 envelope levels, about 3 dB per entry; the last jumps to 124 x 8 = 992.
const uint8_t Sl_Table[16] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 124};

// For operators 1, 2, 3 in turn: the Buf index of the input and of the output.
const uint8_t Algorithm_Table[8][6] = {
    {0, 1, 1, 2, 2, 3}, {1, 0, 0, 1, 1, 2}, {1, 1, 1, 0, 0, 2}, {0, 1, 2, 1, 1, 2},
    {0, 1, 2, 2, 2, 1}, {0, 1, 0, 1, 0, 1}, {0, 1, 2, 1, 2, 1}, {1, 0, 1, 0, 1, 0},
};

// Right shifts for operator 0's feedback: a smaller shift is stronger, and 31 in effect turns it
// off.
const int Feedback_Table[8] = {31, 7, 6, 5, 4, 3, 2, 1};

namespace {

// A quarter sine wave as attenuation in steps of 1/256 octave.
constexpr int QUARTER_SINE[256] = {
    2154, 1738, 1548, 1423, 1329, 1255, 1193, 1138, 1092, 1051, 1014, 980, 951, 921, 895, 870, 847, 826, 805, 786,
    768,  750,  733,  718,  702,  688,  673,  660,  647,  634,  622,  610, 599, 588, 577, 567, 557, 547, 537, 528,
    519,  510,  502,  493,  485,  477,  469,  462,  454,  447,  440,  433, 426, 419, 412, 406, 400, 393, 387, 381,
    376,  370,  364,  359,  353,  348,  342,  337,  332,  327,  322,  317, 312, 308, 303, 298, 294, 290, 285, 281,
    277,  272,  268,  264,  260,  256,  252,  249,  245,  241,  237,  234, 230, 227, 223, 220, 216, 213, 210, 206,
    203,  200,  197,  194,  191,  188,  185,  182,  179,  176,  173,  170, 168, 165, 162, 160, 157, 154, 152, 149,
    147,  144,  142,  139,  137,  135,  132,  130,  128,  126,  123,  121, 119, 117, 115, 113, 111, 109, 107, 105,
    103,  101,  99,   97,   95,   93,   92,   90,   88,   86,   84,   83,  81,  79,  78,  76,  75,  73,  71,  70,
    68,   67,   65,   64,   63,   61,   60,   58,   57,   56,   54,   53,  52,  50,  49,  48,  47,  46,  44,  43,
    42,   41,   40,   39,   38,   37,   36,   35,   34,   33,   32,   31,  30,  29,  28,  27,  26,  25,  24,  24,
    23,   22,   21,   21,   20,   19,   18,   18,   17,   16,   16,   15,  14,  14,  13,  13,  12,  11,  11,  10,
    10,   9,    9,    8,    8,    8,    7,    7,    6,    6,    6,    5,   5,   5,   4,   4,   4,   3,   3,   3,
    3,    2,    2,    2,    2,    2,    2,    2,    1,    1,    1,    1,   1,   1,   1,   1,
};

// Twice the published detune values, for DT 1-3 by key code.
constexpr int DETUNE_ROWS[3][32] = {
    {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 8, 8, 8, 10, 10, 12, 12, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 8, 8, 8, 10, 10, 12, 12, 14, 16, 16, 18, 20, 22, 24, 26, 28, 32, 32, 32, 32},
    {4,  4,  4,  4,  4,  6,  6,  6,  8,  8,  8,  10, 10, 12, 12, 14,
     16, 16, 18, 20, 22, 24, 26, 28, 32, 34, 38, 40, 44, 44, 44, 44},
};

// The lower two bits of the key code, by the top four bits of the frequency number.
constexpr int KEY_CODE_LOW[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};
constexpr int PM_DEPTH[8] = {0, 1, 2, 3, 4, 6, 12, 24};  // in 1/720 octave
constexpr int AM_SHIFT[4] = {31, 6, 4, 3};

bool tables_built = false;

}  // namespace

void Build_Fm_Tables()
{
    if (tables_built) return;
    tables_built = true;
    for (int k = 0; k < 256; ++k) {
        // The quarter wave runs from the zero crossing to the peak and is mirrored to make a half;
        // the second half has the same attenuation with the sign bit set.
        Sine_Log_Table[k] = Sine_Log_Table[511 - k] = 2 * QUARTER_SINE[k];
        Sine_Log_Table[512 + k] = Sine_Log_Table[1023 - k] = 2 * QUARTER_SINE[k] + 1;
    }
    for (int n = 0; n < EXP_ENTRIES / 2; ++n) {
        int c = static_cast<int>(524287.0 * std::pow(2.0, -n / 256.0));
        // Keeps the top eleven bits of values from 4096 up, so 524287 becomes 524032. The test
        // also guarantees that the search for the top bit ends.
        if (c & 0xFF000) {
            int top = 19;
            while (!(c & (1 << top))) --top;
            c &= ((1 << 11) - 1) << (top - 10);
        }
        Exp_Table[2 * n] = c;
        Exp_Table[2 * n + 1] = -c;
    }
    for (int key = 0; key < 32; ++key) {
        Detune_Table[key] = Detune_Table[4 * 32 + key] = 0;
        for (int dt = 1; dt <= 3; ++dt) {
            Detune_Table[dt * 32 + key] = DETUNE_ROWS[dt - 1][key];
            Detune_Table[(dt + 4) * 32 + key] = -DETUNE_ROWS[dt - 1][key];
        }
    }
    // Block 4 with 4 in the top number bits is index 68, which gives 4 x 4 + 0 = 16.
    for (int i = 0; i < 128; ++i) Key_Code_Table[i] = static_cast<uint8_t>(4 * (i >> 4) + KEY_CODE_LOW[i & 15]);
    // The relative frequency change times 65536: row 7 ends at 2^(24/720) - 1, stored as 1531. Row
    // 0 is all zeros, which Advance relies on.
    for (int pms = 0; pms < 8; ++pms)
        for (int i = 0; i < 256; ++i)
            Pm_Table[pms][i] = static_cast<int>(
                (std::pow(2.0, ((2.0 * i - 255.0) / 255.0) * (PM_DEPTH[pms] / 720.0)) - 1.0) * 65536.0);
    // The final shift leaves the low three bits clear, so the sign bit is untouched; row 3 peaks
    // at (1020 >> 3) << 3 = 1016.
    for (int ams = 0; ams < 4; ++ams)
        for (int i = 0; i < 256; ++i)
            Am_Table[ams][i] = static_cast<int>((static_cast<uint32_t>(4 * i) >> AM_SHIFT[ams]) << 3);
    for (int i = 0; i < 256; ++i) {
        const int n = 511 - 2 * i;
        // Both waves are triangles that stay within 0 to 255, the width of a table row: vibrato
        // starts near the middle, at 128, and tremolo at 0.
        Lfo_Pm_Wave[i] = n > 383 ? 2 * i + 128 : n > 127 ? n - 128 : 2 * i - 384;
        Lfo_Am_Wave[i] = n > 255 ? 2 * i : n;
    }
}

void Build_Fm_Rate_Tables(uint32_t ratio)
{
    Fm_Ratio = ratio;
    Multiple_Table[0] = ratio / 2;
    for (uint32_t mul = 1; mul < 16; ++mul) Multiple_Table[mul] = ratio * mul;
    // Each group of four rates doubles the one before, up to rates 44 to 47, with factors 4 to 7
    // inside a group: at ratio 4096, rate 4 is 16384 x 4 = 65536. The last group is flat at factor
    // 8.
    for (uint32_t j = 0; j < 16; ++j)
        for (uint32_t k = 0; k < 4; ++k)
            Eg_Rate_Table[4 * j + k] = j == 15 ? (2 * ratio << 11) * 8 : (2 * ratio << (j < 11 ? j : 11)) * (k + 4);
    Eg_Rate_Table[0] = Eg_Rate_Table[1] = 0;
    // These slow rates share a speed in pairs, so the copies must follow the loop that fills the
    // table.
    Eg_Rate_Table[3] = Eg_Rate_Table[2];
    Eg_Rate_Table[5] = Eg_Rate_Table[4];
    Eg_Rate_Table[7] = Eg_Rate_Table[6];
}
