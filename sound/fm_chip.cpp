// The FM engine's channels and chip: algorithms and feedback, the register map, the LFO, the
// clock and rate set-up and the mixing loop with its optional integrating cubic resampler.
#include "sound/fm_engine.h"

#include <algorithm>
#include <cmath>

namespace {

// Operator order inside a channel: register offset (reg >> 2) & 3 selects this operator.
constexpr int OPERATOR_OF_OFFSET[4] = {0, 2, 1, 3};
constexpr int PRESCALER_DIVIDER[3] = {6, 3, 2};
// At a ratio of 4096, entry 0 gives a step of 32768 / 109 = 300, so one wave entry of 16384 counts
// lasts about 55 samples.
constexpr uint32_t LFO_DIVIDER[8] = {109, 78, 72, 68, 63, 45, 9, 6};

int limit(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// C++20 shifts of signed values wrap; the unsigned form keeps UBSan quiet and says so.
uint32_t modulation(int value, int shift) { return static_cast<uint32_t>(value) << shift; }

// Runs one channel for one sample and returns the sum of its carriers. Buf[0] holds operator 0's
// output; the other entries start at zero and collect what Output routes there, so an entry nobody
// wrote means no modulation. The operators must run in index order, since each may read what an
// earlier one added.
template <bool Lfo> int channel_output(FmChannel& ch, int pm_index, int am_index)
{
    const int pm = Lfo ? ch.Pm_Row[pm_index] : 0;
    ch.Buf[1] = ch.Buf[2] = ch.Buf[3] = 0;

    FmOperator& first = ch.Ops[0];
    Tick_Envelope(first);
    // Operator 0 modulates itself with the sum of its last two outputs. Twice the largest table
    // value, 524032, shifted by 11 is 2146435072, which still fits a signed 32-bit value, so the
    // right shift keeps the sign. A shift of 31 leaves only 0 or -1, in effect no feedback.
    const uint32_t feedback =
        static_cast<uint32_t>(static_cast<int32_t>(modulation(first.Out + first.Out_Prev, 11)) >> ch.Feedback_Shift);
    const int first_out = Lfo ? Operator_Output_Lfo(first, feedback, pm, am_index) : Operator_Output(first, feedback);
    // The other operators hear operator 0's output from the sample before, so Buf[0] is filled
    // before Out is replaced.
    ch.Buf[0] = first.Out;
    first.Out_Prev = first.Out;
    first.Out = first_out;

    for (int i = 1; i <= 2; ++i) {
        FmOperator& op = ch.Ops[i];
        Tick_Envelope(op);
        // The sine index starts at bit 19, so after this shift 128 output units make one table
        // entry: 524032 moves the phase by 4094 entries, nearly four cycles. Overflow only drops
        // whole cycles.
        const uint32_t m = modulation(ch.Buf[ch.Input[i - 1]], 12);
        op.Out = Lfo ? Operator_Output_Lfo(op, m, pm, am_index) : Operator_Output(op, m);
        ch.Buf[ch.Output[i - 1]] += op.Out;
    }

    // The last carrier is heard one sample late.
    FmOperator& last = ch.Ops[3];
    Tick_Envelope(last);
    const uint32_t m = modulation(ch.Buf[ch.Input[2]], 12);
    const int last_out = Lfo ? Operator_Output_Lfo(last, m, pm, am_index) : Operator_Output(last, m);
    // Buf[Output[2]] holds the sum of the other carriers; it stays zero in algorithms 0 to 3,
    // where operator 3 is the only one.
    const int result = ch.Buf[ch.Output[2]] + last.Out;
    last.Out = last_out;
    return result;
}

}  // namespace

// ---- Channels ----

void Key_Control(FmChannel& channel, int slot_mask)
{
    for (int i = 0; i < 4; ++i) {
        if (slot_mask & (1 << i))
            Key_On_Operator(channel.Ops[i]);
        else
            Key_Off_Operator(channel.Ops[i]);
    }
}

void Set_Algorithm(FmChannel& channel, int algorithm)
{
    const uint8_t* row = Algorithm_Table[algorithm & 7];
    for (int i = 0; i < 3; ++i) {
        channel.Input[i] = row[2 * i];
        channel.Output[i] = row[2 * i + 1];
    }
    channel.Ops[0].Out = channel.Ops[0].Out_Prev = 0;
}

void Set_Fnum(FmChannel& channel, uint32_t block_fnum)
{
    for (FmOperator& op : channel.Ops) Set_Operator_Fnum(op, block_fnum);
}

int Prepare_Channel(FmChannel& channel)
{
    bool any_on = false, any_am = false;
    for (FmOperator& op : channel.Ops) {
        Prepare_Operator(op);
        any_on |= op.Eg_Phase != EG_OFF;
        any_am |= op.Am_On != 0;
    }
    const int sensitivity = channel.Ops[0].Lfo_Sensitivity;
    channel.Pm_Row = Pm_Table[sensitivity & 7];
    // The AM bits count only if some operator has AM on. For 0x30, without such an operator 0x30 &
    // 7 = 0 and the LFO is not needed; with one, 0x30 & 0x37 is non-zero and bit 1 is set.
    const bool lfo = any_am ? (sensitivity & 0x37) != 0 : (sensitivity & 7) != 0;
    return (any_on ? 1 : 0) | (lfo ? 2 : 0);
}

void SsgUnit::Reset()
{
    for (int r = 0; r < 14; ++r) Regs[r] = 0;
    Regs[7] = Regs[14] = Regs[15] = 255;
}

// ---- Chip base ----

void FmChipBase::On_Timer_A()
{
    // Keying off first matters, since Key_On_Operator ignores an operator whose key is already
    // down.
    if ((Mode & 0x80) && Csm_Channel) {
        Key_Control(*Csm_Channel, 0);
        Key_Control(*Csm_Channel, 15);
    }
}

// ---- Six-channel chip ----

FmSixChannelChip::FmSixChannelChip()
{
    Build_Fm_Tables();
    Csm_Channel = &Channels[2];
    // The channels start zeroed, so the row pointers need a target. Row 0 of both tables is all
    // zeros, meaning no vibrato or tremolo.
    for (FmChannel& ch : Channels) {
        ch.Pm_Row = Pm_Table[0];
        ch.Feedback_Shift = 31;
        Set_Algorithm(ch, 0);
        for (FmOperator& op : ch.Ops) op.Am_Row = Am_Table[0];
    }
}

void FmSixChannelChip::Set_Status(int bits)
{
    if (Status & bits) return;
    Status |= bits & Status_Mask;
    On_Irq((Reg29 & Status & Status_Mask) != 0);
}

void FmSixChannelChip::Reset_Status(int bits)
{
    Status &= ~bits;
    On_Irq((Reg29 & Status & Status_Mask) != 0);
}

void FmSixChannelChip::Set_Rate(uint32_t clock, uint32_t output_rate, bool interpolate)
{
    Interpolate = interpolate;
    Clock = clock / 2;
    Output_Rate = output_rate;
    const uint8_t old = Prescaler;
    // Forces Set_Prescaler past its early return, so everything is derived anew from the new
    // clock.
    Prescaler = 0xFF;
    Set_Prescaler(old);
    Lfo_Step = (Lfo_Reg & 8) ? Lfo_Step_Table[Lfo_Reg & 7] : 0;
}

// Needs a non-zero Output_Rate and a clock high enough to leave fm_clock above zero, as both end
// up as divisors. A clock of 7200000 gives Clock 3600000 and, with divider 6, fm_clock 50000.
void FmSixChannelChip::Set_Prescaler(int prescaler)
{
    if (prescaler == Prescaler) return;
    Prescaler = static_cast<uint8_t>(prescaler);
    const uint32_t fm_clock = Clock / PRESCALER_DIVIDER[prescaler % 3] / 12;
    if (Interpolate) {
        Rate = fm_clock;
        uint64_t step = static_cast<uint64_t>(Rate) * 16384 / Output_Rate;
        // Keeps the resampler below two generated samples per output sample. With fm_clock 50000
        // and output 22050 the step is 37151, so Rate halves to 25000 and the step becomes 18575.
        while (step >= 0x8000) {
            Rate /= 2;
            step = static_cast<uint64_t>(Rate) * 16384 / Output_Rate;
        }
        Interp_Step = static_cast<int>(step);
    } else {
        Rate = Output_Rate;
    }
    // With fm_clock 50000 and Rate 25000 this is 8192, two FM clocks per generated sample, so
    // pitch and envelope speed do not depend on the rate.
    const uint32_t ratio = static_cast<uint32_t>((static_cast<uint64_t>(fm_clock) * 4096 + Rate / 2) / Rate);
    // Microseconds per FM clock in 16.16 fixed point: 50000 gives 20 x 65536 = 1310720.
    Timer_Step = static_cast<int>(65536000000ULL / fm_clock);
    // The tables are shared by every chip object, so chips in use together need the same ratio.
    if (ratio != Fm_Ratio) Build_Fm_Rate_Tables(ratio);
    Ssg.Clock = fm_clock;
    Ssg.Rate = Rate;
    for (int i = 0; i < 8; ++i) Lfo_Step_Table[i] = (ratio * 8) / LFO_DIVIDER[i];
    // Every operator's step comes from the rate-dependent tables.
    for (FmChannel& ch : Channels)
        for (FmOperator& op : ch.Ops) op.Params_Changed = 1;
}

void FmSixChannelChip::Set_Fm_Volume(int half_db)
{
    if (half_db > 20) half_db = 20;
    // Half a decibel per unit, with 16384 as unity: 20 gives 51810. At volume 0 Prepare_Mix
    // returns 0, so the chip's state stands still as well.
    Fm_Volume = half_db <= -192 ? 0 : static_cast<int>(std::pow(10.0, half_db / 40.0) * 16384.0);
}

void FmSixChannelChip::Set_Channel_Mask(int mask)
{
    for (int c = 0; c < 6; ++c)
        for (FmOperator& op : Channels[c].Ops) {
            // A set bit mutes by raising Tl_Out to 1023, so the channel's envelopes and phases
            // keep running.
            op.Mute = (mask >> c) & 1;
            op.Params_Changed = 1;
        }
    Ssg.Mask = mask >> 6;
}

void FmSixChannelChip::Reset()
{
    Status = 0;
    Set_Prescaler(0);
    Timer_A_Count = Timer_B_Count = 0;
    Ssg.Reset();
    for (int r = 0x20; r <= 0x27; ++r) Write_Chip_Reg(r, 0);
    for (int r = 0x30; r <= 0xBF; ++r) Write_Chip_Reg(r, 0);
    for (int r = 0x130; r <= 0x1BF; ++r) Write_Chip_Reg(r, 0);
    for (int r = 0x100; r <= 0x10F; ++r) Write_Chip_Reg(r, 0);
    for (int r = 0x10; r <= 0x1F; ++r) Write_Chip_Reg(r, 0);
    for (int c = 0; c < 6; ++c) {
        // This loop must follow the register writes, which leave Pan at 0 and the total levels at
        // full volume; Reset_Operator puts the levels at 127.
        Pan[c] = 3;
        for (FmOperator& op : Channels[c].Ops) Reset_Operator(op);
    }
    Lfo_Count = 0;
    Status = 0;
    Status_Mask = static_cast<int>(0xFFFFFFE3u);
    On_Irq(0);
}

// Stores the field and marks the operator; Prepare_Operator derives the rest later. Register 0x44
// has offset 1, which selects Ops[2].
void FmSixChannelChip::Set_Operator_Reg(FmChannel& channel, int reg, int value)
{
    FmOperator& op = channel.Ops[OPERATOR_OF_OFFSET[(reg >> 2) & 3]];
    switch ((reg & 0xFF) >> 4) {
        case 0x3:
            op.Detune = ((value >> 4) & 7) * 32;
            op.Multiple = value & 0xF;
            op.Params_Changed = 1;
            break;
        case 0x4:
            op.Tl_Latch = value & 0x7F;
            // In CSM mode the next key on takes the latched level.
            if (!((Mode & 0x80) && &channel == Csm_Channel)) {
                op.Tl = op.Tl_Latch;
                op.Params_Changed = 1;
            }
            break;
        case 0x5:
            op.Ks = (value >> 6) & 3;
            op.Ar = static_cast<uint8_t>((value & 0x1F) * 2);
            op.Params_Changed = 1;
            break;
        case 0x6:
            op.Dr = static_cast<uint8_t>((value & 0x1F) * 2);
            op.Am_On = (value >> 7) & 1;
            op.Params_Changed = 1;
            break;
        case 0x7:
            op.Sr = static_cast<uint8_t>((value & 0x1F) * 2);
            op.Params_Changed = 1;
            break;
        case 0x8:
            op.Sl = Sl_Table[(value >> 4) & 15];
            // The four bits become 2 to 62, so the release rate is not zero and a released note
            // does die away.
            op.Rr = static_cast<uint8_t>((value & 0xF) * 4 + 2);
            op.Params_Changed = 1;
            break;
        default: break;  // 0x9x: the envelope has no SSG-EG shapes
    }
}

// Bit 8 of the register selects channels 3 to 5, and the low two bits the channel within the bank,
// where 3 names none. So 0x1A5 is lane 1, channel 4.
void FmSixChannelChip::Write_Chip_Reg(int reg, int value)
{
    reg &= 0x1FF;
    value &= 0xFF;
    const int low = reg & 0xFF;
    const int lane = reg & 3;
    const int ch = lane + (reg & 0x100 ? 3 : 0);
    if (low >= 0x30 && low <= 0x9F) {
        if (lane != 3) Set_Operator_Reg(Channels[ch], reg, value);
        return;
    }
    if (reg < 0x100) {
        switch (reg) {
            case 0x22:
                // Switching the LFO on or off restarts its wave; changing only the speed does not.
                if ((Lfo_Reg ^ value) & 8) Lfo_Count = 0;
                Lfo_Reg = static_cast<uint8_t>(value);
                Lfo_Step = (value & 8) ? Lfo_Step_Table[value & 7] : 0;
                return;
            case 0x24:
            case 0x25:
                Timer_A_Reg[reg - 0x24] = static_cast<uint8_t>(value);
                // The period is 1024 less a ten-bit value: registers 255 and 3 give 4 - 3 = 1
                // step. A running count is left alone until the timer is loaded again.
                Timer_A_Period = ((256 - Timer_A_Reg[0]) * 4 - (Timer_A_Reg[1] & 3)) * Timer_Step;
                return;
            case 0x26: Timer_B_Period = (256 - value) * Timer_Step; return;
            case 0x27: {
                const uint8_t changed = Mode ^ value;
                Mode = static_cast<uint8_t>(value);
                if (value & 0x10) Reset_Status(1);
                if (value & 0x20) Reset_Status(2);
                // A timer is loaded or cleared only when its bit changes, so writing the same mode
                // again does not restart it.
                if (changed & 1) Timer_A_Count = (value & 1) ? Timer_A_Period : 0;
                if (changed & 2) Timer_B_Count = (value & 2) ? Timer_B_Period : 0;
                return;
            }
            case 0x28:
                if ((value & 3) != 3) Key_Control(Channels[(value & 3) + (value & 4 ? 3 : 0)], value >> 4);
                return;
            // The high byte must be written first: it is only latched, and the write of the low
            // byte applies both.
            case 0xA8:
            case 0xA9:
            case 0xAA: Fnum3[reg - 0xA8] = Fnum3_High[reg - 0xA8] * 256u + value; return;
            case 0xAC:
            case 0xAD:
            case 0xAE: Fnum3_High[reg - 0xAC] = static_cast<uint8_t>(value); return;
            default: break;
        }
    }
    if (lane == 3) return;
    switch (low & 0xFC) {
        case 0xA0:
            // Takes effect on the low byte as well: 0x22 and then 0x69 gives 0x2269, which is
            // block 4 and number 617.
            Fnum[ch] = Fnum_High[ch] * 256u + value;
            Set_Fnum(Channels[ch], Fnum[ch]);
            return;
        case 0xA4: Fnum_High[ch] = static_cast<uint8_t>(value); return;
        case 0xB0:
            Channels[ch].Feedback_Shift = Feedback_Table[(value >> 3) & 7];
            Set_Algorithm(Channels[ch], value & 7);
            return;
        case 0xB4:
            Pan[ch] = (value >> 6) & 3;
            for (FmOperator& op : Channels[ch].Ops) {
                op.Lfo_Sensitivity = static_cast<uint8_t>(value);
                op.Params_Changed = 1;
            }
            return;
        default: return;
    }
}

// The pan value indexes acc, so acc[3] goes to both sides and acc[0] to neither, though its
// channels still run. The LFO count moves once per sample, after all channels have used the same
// wave entry, and only in the Lfo form.
template <bool Lfo> void FmSixChannelChip::Generate_Sample(int flags, int& left, int& right)
{
    int acc[4] = {0, 0, 0, 0};
    int pm_index = 0, am_index = 0;
    if constexpr (Lfo) {
        const int phase = (Lfo_Count >> 14) & 0xFF;
        pm_index = Lfo_Pm_Wave[phase];
        am_index = Lfo_Am_Wave[phase];
        Lfo_Count += Lfo_Step;
    }
    for (int c = 0; c < 6; ++c)
        if (flags & (1 << (2 * c))) acc[Pan[c] & 3] += channel_output<Lfo>(Channels[c], pm_index, am_index);
    left = limit((acc[2] + acc[3]) >> 6, -65536, 65535);
    right = limit((acc[1] + acc[3]) >> 6, -65536, 65535);
}

void FmSixChannelChip::Render_Samples(int* destination, int samples, int flags)
{
    const bool lfo = (flags & 0xAAA) != 0;
    int left = 0, right = 0;
    auto generate = [&] {
        if (lfo)
            Generate_Sample<true>(flags, left, right);
        else
            Generate_Sample<false>(flags, left, right);
    };
    if (!Interpolate) {
        for (int i = 0; i < samples; ++i) {
            generate();
            destination[2 * i] += (left * Fm_Volume) >> 14;
            destination[2 * i + 1] += (right * Fm_Volume) >> 14;
        }
        return;
    }
    float f = Interp_Position / 16384.0f;
    const float s = Interp_Step / 16384.0f;
    float* histories[2] = {History_Left, History_Right};
    for (int i = 0; i < samples; ++i) {
        f += s;
        // f is at most 1 between outputs and s is below 2, so at most two samples are generated
        // per output.
        while (f > 1.0f) {
            f -= 1.0f;
            generate();
            const int values[2] = {(left * Fm_Volume) / 16384, (right * Fm_Volume) / 16384};
            for (int side = 0; side < 2; ++side) {
                float* y = histories[side];
                y[0] = y[1];
                y[1] = y[2];
                y[2] = y[3];
                y[3] = static_cast<float>(values[side]);
            }
        }
        // The mean over [f, f + s] of the cubic through the history at t = -1, 0, 1, 2.
        const float x = f + s;
        for (int side = 0; side < 2; ++side) {
            const float* y = histories[side];
            // p, q and r are 6, 2 and 3 times the cubic, square and linear coefficients, hence the
            // divisors 24, 6 and 6 below. A history of -1, 0, 1, 2 gives p = q = 0 and r = 3, a
            // slope of 1.
            const float p = 3 * y[1] - y[0] - 3 * y[2] + y[3];
            const float q = y[0] - 2 * y[1] + y[2];
            const float r = (6 * y[2] - 2 * y[0] - 3 * y[1] - y[3]) / 2;
            auto integral = [&](float t) {
                return y[1] * t + r * t * t / 6 + q * t * t * t / 6 + p * t * t * t * t / 24;
            };
            destination[2 * i + side] += static_cast<int>((integral(x) - integral(f)) / s);
        }
    }
    Interp_Position = static_cast<int>(f * 16384.0f);
}

int FmSixChannelChip::Prepare_Mix()
{
    if (Fm_Volume <= 0) return 0;
    FmChannel& csm = *Csm_Channel;
    // Either of the top two mode bits gives channel 3's operators their own frequencies, while
    // operator 3 keeps the channel's. This must come before Prepare_Channel, which turns them into
    // phase steps.
    if (Mode & 0xC0) {
        Set_Operator_Fnum(csm.Ops[0], Fnum3[1]);
        Set_Operator_Fnum(csm.Ops[1], Fnum3[2]);
        Set_Operator_Fnum(csm.Ops[2], Fnum3[0]);
        Set_Operator_Fnum(csm.Ops[3], Fnum[2]);
    } else {
        Set_Fnum(csm, Fnum[2]);
    }
    int flags = 0;
    for (int c = 0; c < 3; ++c) flags |= Prepare_Channel(Channels[c]) << (2 * c);
    // Bit 7 of Reg29 enables the upper three channels.
    if (Reg29 & 0x80)
        for (int c = 3; c < 6; ++c) flags |= Prepare_Channel(Channels[c]) << (2 * c);
    if (!(Lfo_Reg & 8)) flags &= 0x555;
    // With every operator off nothing is generated, and the resampler starts again from position
    // zero.
    if (!(flags & 0x555)) {
        Interp_Position = 0;
        return 0;
    }
    return flags;
}

void FmSixChannelChip::Mix(int* destination, int samples)
{
    const int flags = Prepare_Mix();
    if (flags) Render_Samples(destination, samples, flags);
}

namespace {

// Tick_Envelope over that many samples, from one envelope step to the next rather than sample
// by sample: the count falls by the step each sample and the envelope steps on the sample
// whose count starts at or below the step (a phase change sets a new step).
void advance_envelope(FmOperator& op, uint32_t samples)
{
    // A count of 100 with step 30 starts its samples at 100, 70, 40 and 10: 99 / 30 = 3 samples
    // pass and the fourth steps.
    while (samples > 0) {
        const uint32_t step = op.Eg_Count_Step;
        const uint32_t count = op.Eg_Count;
        // The samples before the one that steps, and whether it comes within these.
        uint64_t before;
        if (count <= step)
            before = 0;
        else if (step == 0)
            before = UINT64_MAX;
        else
            before = (count - 1) / step;  // (count - step) / step, rounded up
        if (before >= samples) {
            op.Eg_Count = count - samples * step;
            return;
        }
        op.Eg_Count = count - static_cast<uint32_t>(before) * step;
        // The stepping sample goes through Tick_Envelope itself; the loop then reads the step
        // again, because the phase may have changed.
        Tick_Envelope(op);
        samples -= static_cast<uint32_t>(before) + 1;
    }
}

}  // namespace

void FmSixChannelChip::Advance(int samples)
{
    const int flags = Prepare_Mix();
    if (!flags || samples <= 0) return;
    // The FM samples Mix would generate: as many as asked, or through the resampler's walk.
    uint32_t generated = static_cast<uint32_t>(samples);
    if (Interpolate) {
        // Repeats the float additions of Render_Samples one by one, as a single multiplication
        // could round to another sample count.
        float f = Interp_Position / 16384.0f;
        const float s = Interp_Step / 16384.0f;
        generated = 0;
        for (int i = 0; i < samples; ++i) {
            f += s;
            while (f > 1.0f) {
                f -= 1.0f;
                ++generated;
            }
        }
        Interp_Position = static_cast<int>(f * 16384.0f);
        for (int k = 0; k < 4; ++k) History_Left[k] = History_Right[k] = 0;
    }
    // Generate_Sample's state changes: each playing operator's envelope and phase (which moves
    // by the same amount whatever modulates it), with the vibrato sample by sample where the
    // LFO runs and the channel takes it, and the LFO's count.
    const bool lfo = (flags & 0xAAA) != 0;
    // Each channel replays the same stretch of the LFO, so the count itself is moved only after
    // the loop.
    const uint32_t lfo_start = Lfo_Count;
    for (int c = 0; c < 6; ++c) {
        if (!(flags & (1 << (2 * c)))) continue;
        FmChannel& ch = Channels[c];
        for (FmOperator& op : ch.Ops) advance_envelope(op, generated);
        if (!lfo || ch.Pm_Row == Pm_Table[0]) {  // no vibrato: a PM sensitivity of 0 is all zeros
            for (FmOperator& op : ch.Ops) op.Phase += op.Phase_Step * generated;
            continue;
        }
        // The vibrato holds while the LFO's count stays within one wave entry: a run of samples
        // at a time, each moving the phase by the same step.
        uint32_t lfo_count = lfo_start;
        for (uint32_t left = generated; left > 0;) {
            const int pm = ch.Pm_Row[Lfo_Pm_Wave[(lfo_count >> 14) & 0xFF]];
            const uint32_t to_next_entry = 0x4000 - (lfo_count & 0x3FFF);
            // The samples that start inside this entry, rounded up: count 16000 with step 300 has
            // 384 to go, so two samples, at 16000 and 16300.
            const uint32_t run = Lfo_Step == 0 ? left : std::min(left, (to_next_entry + Lfo_Step - 1) / Lfo_Step);
            lfo_count += Lfo_Step * run;
            left -= run;
            for (FmOperator& op : ch.Ops) {
                const int32_t vibrato = static_cast<int32_t>(static_cast<int64_t>(op.Phase_Step_Lfo) * pm);
                // The shift comes before the multiplication by run, since Operator_Output_Lfo
                // drops the fraction on each sample.
                op.Phase += (op.Phase_Step + static_cast<uint32_t>(vibrato >> 5)) * run;
            }
        }
    }
    if (lfo) Lfo_Count = lfo_start + Lfo_Step * generated;
    for (FmChannel& ch : Channels) {
        for (int& b : ch.Buf) b = 0;
        for (FmOperator& op : ch.Ops) op.Out = op.Out_Prev = 0;
    }
}

// ---- YM2612 ----

bool Ym2612Chip::Init(uint32_t clock, uint32_t output_rate, bool interpolate)
{
    // Set_Rate derives every rate-dependent value, and a reset leaves the same state however
    // often it runs: one of each is enough.
    Set_Rate(clock, output_rate, interpolate);
    // Set_Rate must come first: the timer periods that Reset computes use its Timer_Step.
    Reset();
    Set_Fm_Volume(0);
    Set_Channel_Mask(0);
    return true;
}

void Ym2612Chip::Reset()
{
    FmSixChannelChip::Reset();
    Dac_Mode = 0;
    // All bits set, so channels 3 to 5 are enabled and raised status flags reach On_Irq. Set_Reg
    // drops writes to 0x29, which keeps it that way.
    Reg29 = -1;
}

void Ym2612Chip::Set_Reg(int reg, int value)
{
    reg &= 0x1FF;
    if (reg <= 0x0F || reg == 0x29 || (reg >= 0x2D && reg <= 0x2F)) return;
    if (reg == 0x2B) {
        Dac_Mode = (value >> 7) & 1;
        return;
    }
    // The slot bits are cleared, so a key on such as 0xF6 becomes the key off 0x06.
    if (reg == 0x28 && Dac_Mode && (value & 7) == 6) value &= 0xF;  // channel 6 keyed off
    Write_Chip_Reg(reg, value);
}
