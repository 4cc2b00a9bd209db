// The YM2612 as the console sees it: the register cache, the two timers and the status, the
// DAC, and every register write routed to the FM engine, the GYM dump and a ROMEO card.
#include "sound/fm_engine.h"
#include "sound/sound.h"

#include <cstring>

int Ym2612_Enabled = 1;
int Dac_Enabled = 1;
int Dac_Interpolation = 1;
int Ym2612_8bit_Output = 0;
int Ym2612_Improvement = 0;
int Dac_Improvement = 0;
int Romeo_Enabled = 1;

YmTimerState Ym_Timer_State;
int Ym_Regs[2][256];
uint8_t Ym_Dac_Pan;
int Ym_Dac_Prev;

namespace {

Ym2612Chip* Ym_Chip = nullptr;
// The engine mixes interleaved {left, right} pairs here before they are scaled into the mix
// buffers.
int Ym_Scratch[2 * MIX_BUFFER_SAMPLES];

// The card plays the FM only when one is really there: the setting alone never mutes the
// engine.
bool romeo_plays_fm() { return Romeo_Enabled && Romeo_Present; }

void clear_glue_state()
{
    const int step = Ym_Timer_State.Ym_Timer_Step;
    Ym_Timer_State = YmTimerState{};
    Ym_Timer_State.Ym_Timer_Step = step;
    Ym_Dac_Pan = 0;
    Ym_Dac_Prev = 0;
}

void set_timer_a_period()
{
    YmTimerState& t = Ym_Timer_State;
    const int period = (1024 - t.Ym_Timer_A_Value) << 12;
    if (period != t.Ym_Timer_A_Period) t.Ym_Timer_A_Period = t.Ym_Timer_A_Count = period;
}

// The low F-number writes (0xA0-0xA2 of both banks, and channel 3's 0xA8-0xAA) apply the high
// byte latched before them: an unchanged low byte still carries a new block or high bits, so
// it must pass.
bool applies_latched_frequency(int bank, int reg)
{
    return (reg & 3) != 3 && ((reg & 0xFC) == 0xA0 || (bank == 0 && (reg & 0xFC) == 0xA8));
}

// The registers below 0x30 the GYM dump keeps besides the DAC's sample (logged on its own
// path): the LFO, the timers' mode, the key and the DAC's enable.
bool logged_below_0x30(int reg) { return reg == 0x22 || reg == 0x27 || reg == 0x28 || reg == 0x2B; }

}  // namespace

int Ym_Init(int clock_hz, int rate, int improvement)
{
    if (clock_hz <= 0 || rate <= 0) return 1;
    Ym_End();  // a re-creation without Ym_End first must not leak the old chip
    Ym_Chip = new Ym2612Chip;
    Ym_Chip->Init(static_cast<uint32_t>(clock_hz), static_cast<uint32_t>(rate), improvement != 0);
    if (Romeo_Present) Set_Romeo_Clock(clock_hz);
    Ym_Timer_State.Ym_Timer_Step = static_cast<int>(static_cast<double>(clock_hz) / rate / 144.0 * 4096.0);
    Ym_Reset();  // clears the glue's state and register cache too
    // Every change of rate or region re-creates the chip: the timers' line steps follow it.
    Update_Sound_Schedule();
    return 0;
}

void Ym_End()
{
    delete Ym_Chip;
    Ym_Chip = nullptr;
}

void Ym_Reset()
{
    if (!Ym_Chip) return;
    Ym_Chip->Reset();
    clear_glue_state();
    for (auto& bank : Ym_Regs)
        for (int& r : bank) r = -1;
    for (uint32_t r = 0xB6; r >= 0xB4; --r) {
        Ym_Write(0, r);
        Ym_Write(2, r);
        Ym_Write(1, 0xC0);
        Ym_Write(3, 0xC0);
    }
    for (uint32_t r = 0xB2; r >= 0x22; --r) {
        Ym_Write(0, r);
        Ym_Write(2, r);
        Ym_Write(1, 0);
        Ym_Write(3, 0);
    }
    Ym_Write(0, 0x2A);
    Ym_Write(1, 0x80);
    if (Romeo_Present) Reset_Romeo_Opn();
    Ym_Dac_Prev = 0;
}

int Ym_Write_Timer_Reg(int reg, int value)
{
    YmTimerState& t = Ym_Timer_State;
    switch (reg) {
        case 0x24:
            t.Ym_Timer_A_Value = (value << 2) | (t.Ym_Timer_A_Value & 3);
            set_timer_a_period();
            break;
        case 0x25:
            t.Ym_Timer_A_Value = (t.Ym_Timer_A_Value & 0x3FC) | (value & 3);
            set_timer_a_period();
            break;
        case 0x26: {
            t.Ym_Timer_B_Value = value;
            const int period = (256 - value) << 16;
            if (period != t.Ym_Timer_B_Period) t.Ym_Timer_B_Period = t.Ym_Timer_B_Count = period;
            break;
        }
        case 0x27:
            if ((t.Ym_Mode ^ value) & 0x40) Ym_Flush();
            t.Ym_Mode = value;
            // A flag survives only while its reset bit is clear and its enable bit set.
            t.Ym_Status &= (~value >> 4) & (value >> 2);
            break;
        case 0x28:
            if ((value & 3) == 3) return 1;
            Ym_Flush();
            break;
        case 0x2A: t.Ym_Dac_Sample = (value - 128) << 7; break;
        case 0x2B:
            if ((value & 0x80) != t.Ym_Dac_On) Ym_Flush();
            t.Ym_Dac_On = value & 0x80;
            break;
        default: break;
    }
    return 0;
}

int Ym_Write(uint32_t port, uint32_t value)
{
    int v = static_cast<int>(value & 0xFF);
    YmTimerState& t = Ym_Timer_State;
    switch (port & 3) {
        case 0: t.Ym_Latch[0] = v; return YM_WRITTEN;
        case 2: t.Ym_Latch[1] = v; return YM_WRITTEN;
        case 1: {
            const int r = t.Ym_Latch[0];
            if (r == 0x2A) {
                if (Gym_Dumping) Write_Gym_Command(1, r, v);
                Ym_Write_Timer_Reg(0x2A, v);
                return YM_WRITTEN;
            }
            if (r == 0x28 && (v & 7) == 6 && t.Ym_Dac_On) v = 6;  // channel 6 belongs to the DAC
            if (Romeo_Present && (r != 0x28 || Romeo_Enabled == 1)) Queue_Romeo_Write_Port0(r, v);
            if (r >= 0x30) {
                if (Ym_Regs[0][r] == v && !applies_latched_frequency(0, r)) return YM_UNCHANGED;
                Ym_Regs[0][r] = v;
                if (Gym_Dumping) Write_Gym_Command(1, r, v);
                if (Ym_Chip) Ym_Chip->Set_Reg(r, v);
                return YM_WRITTEN;
            }
            Ym_Regs[0][r] = v;
            if (Gym_Dumping && logged_below_0x30(r)) Write_Gym_Command(1, r, v);
            if (r == 0x28 && romeo_plays_fm()) return YM_WRITTEN;  // the card keys the notes
            Ym_Write_Timer_Reg(r, v);
            if (Ym_Chip) Ym_Chip->Set_Reg(r, v);
            return YM_WRITTEN;
        }
        default: {
            const int r = t.Ym_Latch[1];
            if (Romeo_Enabled == 1 && Romeo_Present) Queue_Romeo_Write_Port1(r, v);
            if (r < 0x30) return YM_IGNORED;
            if (Ym_Regs[1][r] == v && !applies_latched_frequency(1, r)) return YM_UNCHANGED;
            Ym_Regs[1][r] = v;
            if (Gym_Dumping) Write_Gym_Command(2, r, v);
            if (Ym_Chip) Ym_Chip->Set_Reg(r + 0x100, v);
            if (r == 0xB6) Ym_Dac_Pan = static_cast<uint8_t>(v);
            return YM_WRITTEN;
        }
    }
}

uint8_t Ym_Read_Status() { return static_cast<uint8_t>(Ym_Timer_State.Ym_Status); }

namespace {

bool dac_plays()
{
    return Ym_Timer_State.Ym_Dac_On && Dac_Enabled && (Ym_Timer_State.Ym_Dac_Sample != 0 || Dac_Interpolation);
}

void step_timers(int length)
{
    YmTimerState& t = Ym_Timer_State;
    const int ticks = t.Ym_Timer_Step * length;
    if (t.Ym_Mode & 1) {
        t.Ym_Timer_A_Count -= ticks;
        if (t.Ym_Timer_A_Count <= 0) {
            t.Ym_Status |= (t.Ym_Mode >> 2) & 1;
            t.Ym_Timer_A_Count += t.Ym_Timer_A_Period;
            // CSM: the overflow keys channel 3, flagged or not; what is owed so far is
            // rendered first, as for a key-on write, so the retrigger lands at this line.
            if ((t.Ym_Mode & 0x80) && Ym_Chip) {
                Ym_Flush();
                Ym_Chip->On_Timer_A();
            }
        }
    }
    if (t.Ym_Mode & 2) {
        t.Ym_Timer_B_Count -= ticks;
        if (t.Ym_Timer_B_Count <= 0) {
            t.Ym_Status |= (t.Ym_Mode >> 2) & 2;
            t.Ym_Timer_B_Count += t.Ym_Timer_B_Period;
        }
    }
}

}  // namespace

void Ym_Update_Line(int32_t** buffers, int length)
{
    YmTimerState& t = Ym_Timer_State;
    if (length < 0) length = 0;
    if (dac_plays()) {
        // A line that owns no sample has no ramp to draw: the step is skipped.
        if (length > 0) {
            const bool to_left = Ym_Dac_Pan & 0x80, to_right = Ym_Dac_Pan & 0x40;
            const int ramp_step = 0x10000 / length;
            int a = 0;
            for (int i = 0; i < length; ++i) {
                int s = t.Ym_Dac_Sample;
                if (Dac_Interpolation) {
                    s = Ym_Dac_Prev + static_cast<int>((static_cast<int64_t>(t.Ym_Dac_Sample - Ym_Dac_Prev) * a) >> 16);
                    a += ramp_step;
                }
                if (to_left) buffers[0][i] += s;
                if (to_right) buffers[1][i] += s;
            }
        }
        Ym_Dac_Prev = t.Ym_Dac_Sample;
    }
    step_timers(length);
}

void Ym_Pass_Line(int length)
{
    // The next line's ramp starts where a mixed line would have left it.
    if (dac_plays()) Ym_Dac_Prev = Ym_Timer_State.Ym_Dac_Sample;
    step_timers(length < 0 ? 0 : length);
}

void Ym_Render(int32_t** buffers, int length)
{
    if (length <= 0) return;
    if (length > MIX_BUFFER_SAMPLES) length = MIX_BUFFER_SAMPLES;
    std::memset(Ym_Scratch, 0, sizeof(int) * 2 * static_cast<size_t>(length));
    if (romeo_plays_fm() || !Ym_Chip) return;
    Ym_Chip->Mix(Ym_Scratch, length);
    for (int i = 0; i < length; ++i)
        for (int side = 0; side < 2; ++side) {
            int v = Ym_Scratch[2 * i + side];
            if (Ym2612_8bit_Output) v = static_cast<int>(static_cast<unsigned>(v > 0 ? v + 255 : v - 255) & ~0xFFu);
            buffers[side][i] += (v * 5120) >> 12;
        }
}

void Ym_Flush()
{
    if (Ym_Pending_Samples <= 0 || !Ym2612_Enabled) return;
    // Never past the frame's end, whatever the schedule says.
    const int room = static_cast<int>(Mix_Buffer_Left + MIX_BUFFER_SAMPLES - Ym_Buffer_Ptrs[0]);
    const int length = Ym_Pending_Samples < room ? Ym_Pending_Samples : room;
    if (Sound_Mixing)
        Ym_Render(Ym_Buffer_Ptrs, length);
    else if (Ym_Chip && !romeo_plays_fm() && length > 0)
        Ym_Chip->Advance(length);
    Ym_Buffer_Ptrs[0] += length;
    Ym_Buffer_Ptrs[1] += length;
    Ym_Pending_Samples = 0;
}

void Ym_Save_Regs(uint8_t* destination_512_bytes)
{
    for (int r = 0; r < 256; ++r) {
        destination_512_bytes[r] = static_cast<uint8_t>(Ym_Regs[0][r]);
        destination_512_bytes[0x100 + r] = static_cast<uint8_t>(Ym_Regs[1][r]);
    }
}

void Ym_Restore_Regs(const uint8_t* source_512_bytes)
{
    Ym_Reset();
    for (uint32_t r = 0; r < 256; ++r) {
        // The high frequency byte is latched before the low one it completes.
        const uint32_t reg = (r & 0xF0) == 0xA0 ? r ^ 4 : r;
        Ym_Write(0, reg);
        Ym_Write(1, source_512_bytes[reg]);
        Ym_Write(2, reg);
        Ym_Write(3, source_512_bytes[0x100 + reg]);
    }
}
