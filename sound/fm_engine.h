// The FM engine behind the YM2612 glue: the shared tables, the operator (phase generator,
// envelope generator, output stage), the four-operator channel and the chip classes with their
// register map, LFO and mixing loop. Only sound/ includes this header.
#pragma once

#include <cstdint>

// ---- Shared tables ----
inline constexpr int SINE_LOG_ENTRIES = 1024;
inline constexpr int EXP_ENTRIES = 24576;
extern int Sine_Log_Table[SINE_LOG_ENTRIES];
extern int Exp_Table[EXP_ENTRIES];
extern int Detune_Table[8 * 32];
extern uint8_t Key_Code_Table[128];
extern int Pm_Table[8][256];
extern int Am_Table[4][256];
extern int Lfo_Pm_Wave[256];
extern int Lfo_Am_Wave[256];
// Rate-dependent: rebuilt by Build_Fm_Rate_Tables whenever Fm_Ratio changes.
extern uint32_t Multiple_Table[16];
extern uint32_t Eg_Rate_Table[64];
// FM clock periods per generated sample, times 4096, rounded.
extern uint32_t Fm_Ratio;
extern const uint8_t Sl_Table[16];
extern const uint8_t Algorithm_Table[8][6];
extern const int Feedback_Table[8];

void Build_Fm_Tables();
void Build_Fm_Rate_Tables(uint32_t ratio);

// ---- Operator ----
enum : int { EG_ATTACK = 1, EG_DECAY = 2, EG_SUSTAIN = 3, EG_RELEASE = 4, EG_OFF = 5 };

struct FmOperator {
    int Out;
    int Out_Prev;
    uint32_t Phase_Base;
    int Detune;
    int Multiple;
    uint32_t Phase;
    uint32_t Phase_Step;
    uint32_t Phase_Step_Lfo;
    int Key_Code;
    int Eg_Level;
    int Eg_Level_End;
    uint32_t Eg_Count;
    uint32_t Eg_Count_Step;
    int Eg_Shift;
    int Eg_Increment;
    int Eg_Out;
    int Tl_Out;
    int Key_Scale_Rate;
    int Eg_Phase;
    const int* Am_Row;
    uint8_t Lfo_Sensitivity;
    uint8_t Key_On;
    uint8_t Tl;
    uint8_t Tl_Latch;
    uint8_t Ar, Dr, Sr;
    uint8_t Sl;
    uint8_t Rr;
    uint8_t Ks;
    uint8_t Am_On;
    uint8_t Params_Changed;
    uint8_t Mute;
};

void Set_Operator_Fnum(FmOperator& op, uint32_t block_fnum);
void Prepare_Operator(FmOperator& op);
void Set_Eg_Rate(FmOperator& op, int rate);
void Set_Eg_Phase(FmOperator& op, int phase);
void Next_Eg_Phase(FmOperator& op);
void Step_Envelope(FmOperator& op);
void Reset_Operator(FmOperator& op);
void Key_On_Operator(FmOperator& op);
void Key_Off_Operator(FmOperator& op);

// One envelope tick, before the operator's output of a sample: at most one step per sample.
inline void Tick_Envelope(FmOperator& op)
{
    const uint32_t old = op.Eg_Count;
    op.Eg_Count = old - op.Eg_Count_Step;
    if (old <= op.Eg_Count_Step) Step_Envelope(op);
}

// The operator's output for phase modulation m. The index sums stay inside Exp_Table: a sine
// entry (at most 4309) plus an attenuation of at most (1023 + 1023) x 8 and an AM value of at
// most 1016.
inline int Operator_Output(FmOperator& op, uint32_t m)
{
    const uint32_t index = ((op.Phase + m) >> 19) & 1023;
    op.Phase += op.Phase_Step;
    return Exp_Table[Sine_Log_Table[index] + op.Eg_Out];
}

inline int Operator_Output_Lfo(FmOperator& op, uint32_t m, int pm, int am)
{
    // A signed 32-bit product, shifted arithmetically: formed in 64 bits and wrapped.
    const int32_t vibrato = static_cast<int32_t>(static_cast<int64_t>(op.Phase_Step_Lfo) * pm);
    op.Phase += op.Phase_Step + static_cast<uint32_t>(vibrato >> 5);
    const uint32_t index = ((op.Phase + m) >> 19) & 1023;
    return Exp_Table[Sine_Log_Table[index] + op.Eg_Out + op.Am_Row[am]];
}

// ---- Channel ----
struct FmChannel {
    int Feedback_Shift;
    int Buf[4];
    // Buf indexes for operators 1, 2 and 3: where each takes its modulation and where it adds.
    uint8_t Input[3];
    uint8_t Output[3];
    const int* Pm_Row;
    FmOperator Ops[4];
};

// Bit i of the slot mask keys Ops[i] on, a clear bit keys it off.
void Key_Control(FmChannel& channel, int slot_mask);
void Set_Algorithm(FmChannel& channel, int algorithm);
void Set_Fnum(FmChannel& channel, uint32_t block_fnum);
// Bit 0: some operator is not off; bit 1: the channel needs the LFO.
int Prepare_Channel(FmChannel& channel);

// ---- The SSG part of the OPN family: carried and reset, never written or mixed ----
struct SsgUnit {
    uint8_t Regs[16];
    uint32_t Clock;
    uint32_t Rate;
    int Mask;
    void Reset();
};

// ---- Chip classes ----
class FmTimer {
public:
    virtual ~FmTimer() = default;
    virtual void Set_Status(int bits) = 0;
    virtual void Reset_Status(int bits) = 0;
    virtual void On_Timer_A() {}

    uint8_t Mode = 0;
    uint8_t Timer_A_Reg[2] = {};
    int Timer_A_Period = 0;
    int Timer_A_Count = 0;
    int Timer_B_Period = 0;
    int Timer_B_Count = 0;
    int Timer_Step = 0;
};

class FmChipBase : public FmTimer {
public:
    void On_Timer_A() override;
    virtual void Reset() = 0;

    int Fm_Volume = 0;
    uint32_t Clock = 0;
    uint32_t Rate = 0;
    uint32_t Output_Rate = 0;
    int Status = 0;
    FmChannel* Csm_Channel = nullptr;
    int Interp_Position = 0;
    int Interp_Step = 0;
    uint8_t Interpolate = 0;
    uint8_t Prescaler = 0;
    SsgUnit Ssg{};
};

class FmSixChannelChip : public FmChipBase {
public:
    FmSixChannelChip();
    void Set_Status(int bits) override;
    void Reset_Status(int bits) override;
    void Reset() override;
    virtual void On_Irq(int) {}

    void Set_Rate(uint32_t clock, uint32_t output_rate, bool interpolate);
    void Set_Prescaler(int prescaler);
    void Set_Fm_Volume(int half_db);
    void Set_Channel_Mask(int mask);
    void Write_Chip_Reg(int reg, int value);
    // Adds that many interleaved {left, right} pairs into the destination.
    void Mix(int* destination, int samples);
    // Moves the chip on by that many output samples as Mix would, producing nothing: the
    // envelopes, phases, LFO and resampler position end where Mix leaves them. The operators'
    // last outputs and the resampler's history are cleared, as a key-on clears an operator's,
    // so a later Mix starts from silence at the right envelope level rather than from stale
    // samples.
    void Advance(int samples);

    uint8_t Pan[6] = {};
    uint8_t Fnum_High[6] = {};
    uint8_t Fnum3_High[3] = {};
    uint8_t Lfo_Reg = 0;
    int Reg29 = 0;
    int Status_Mask = 0;
    uint32_t Lfo_Count = 0;
    uint32_t Lfo_Step = 0;
    uint32_t Fnum[6] = {};
    uint32_t Fnum3[3] = {};
    float History_Left[4] = {};
    float History_Right[4] = {};
    FmChannel Channels[6] = {};
    uint32_t Lfo_Step_Table[8] = {};

private:
    void Set_Operator_Reg(FmChannel& channel, int reg, int value);
    // Mix's and Advance's common start: channel 3's frequencies and every channel prepared.
    // The channels' flags (Prepare_Channel's two bits each), 0 when nothing is to be rendered.
    int Prepare_Mix();
    void Render_Samples(int* destination, int samples, int flags);
    template <bool Lfo> void Generate_Sample(int flags, int& left, int& right);
};

class Ym2612Chip : public FmSixChannelChip {
public:
    bool Init(uint32_t clock, uint32_t output_rate, bool interpolate);
    void Reset() override;
    void Set_Reg(int reg, int value);

    uint8_t Dac_Mode = 0;
};
