// One FM operator: its derived phase and envelope values and the envelope's phase changes.
#include "sound/fm_engine.h"

namespace {

// A rate of 0 stays 0 whatever the key scaling, so that stage holds still; other sums stop at 63,
// as 62 + 5 does.
int limited_rate(int rate, int key_scale_rate)
{
    return rate ? (rate + key_scale_rate > 63 ? 63 : rate + key_scale_rate) : 0;
}

void enter_decay(FmOperator& op)
{
    op.Eg_Level = 0;
    op.Eg_Level_End = op.Sl * 8;
    Set_Eg_Rate(op, limited_rate(op.Dr, op.Key_Scale_Rate));
    op.Eg_Phase = EG_DECAY;
}

void enter_sustain(FmOperator& op)
{
    op.Eg_Level_End = 1024;
    // Sets the exact level, since a decay can step past its target and an attack with Sl 0 arrives
    // here at or below 0.
    op.Eg_Level = op.Sl * 8;
    Set_Eg_Rate(op, limited_rate(op.Sr, op.Key_Scale_Rate));
    op.Eg_Phase = EG_SUSTAIN;
}

void enter_release(FmOperator& op)
{
    op.Eg_Level_End = 1024;
    // Unlike the other rates this needs no zero check, as a register write makes Rr at least 2.
    Set_Eg_Rate(op, op.Rr + op.Key_Scale_Rate > 63 ? 63 : op.Rr + op.Key_Scale_Rate);
    op.Eg_Phase = EG_RELEASE;
}

void enter_off(FmOperator& op)
{
    op.Eg_Level_End = 1024;
    op.Eg_Level = 1023;
    Set_Eg_Rate(op, 0);
    op.Eg_Phase = EG_OFF;
}

}  // namespace

void Set_Operator_Fnum(FmOperator& op, uint32_t block_fnum)
{
    // 0x2269 is number 617 in block 4: the base is 617 << 4 = 9872 and the key code 16.
    op.Phase_Base = (block_fnum & 0x7FF) << ((block_fnum >> 11) & 7);
    op.Key_Code = Key_Code_Table[(block_fnum >> 7) & 0x7F];
    op.Params_Changed = 1;
}

void Set_Eg_Rate(FmOperator& op, int rate)
{
    op.Eg_Count_Step = Eg_Rate_Table[rate & 63];
    // Below rate 48 the level moves by 1 per step, then by 2, 4 and, from 56, by 8. The count step
    // stops doubling after rates 44 to 47, so larger increments supply the extra speed.
    const int shift = 15 - rate / 4;
    op.Eg_Shift = shift < 1 ? 1 : shift > 4 ? 4 : shift;
    op.Eg_Increment = 16 >> op.Eg_Shift;
}

void Prepare_Operator(FmOperator& op)
{
    if (!op.Params_Changed) return;
    op.Params_Changed = 0;
    // Wrapping 32-bit arithmetic: a negative detune on a zero base wraps, as does a high note
    // with a large multiple at the lowest rates.
    const uint32_t base = op.Phase_Base + static_cast<uint32_t>(Detune_Table[(op.Detune + op.Key_Code) & 255]);
    // At ratio 4096, base 9872 with multiple 1 gives 2527232; a cycle is 2^29, so it lasts about
    // 212 samples.
    op.Phase_Step = (base * Multiple_Table[op.Multiple & 15]) >> 4;
    // Operator_Output_Lfo shifts by 5 more, which together removes the 65536 scale of Pm_Table.
    op.Phase_Step_Lfo = op.Phase_Step >> 11;
    op.Key_Scale_Rate = op.Key_Code >> (3 - op.Ks);
    op.Tl_Out = op.Mute ? 1023 : op.Tl * 8;
    const int ksr = op.Key_Scale_Rate;
    // A new rate or key code takes hold in the stage now running, without restarting it.
    switch (op.Eg_Phase) {
        case EG_ATTACK: Set_Eg_Rate(op, limited_rate(op.Ar, ksr)); break;
        case EG_DECAY:
            Set_Eg_Rate(op, limited_rate(op.Dr, ksr));
            op.Eg_Level_End = op.Sl * 8;
            break;
        case EG_SUSTAIN: Set_Eg_Rate(op, limited_rate(op.Sr, ksr)); break;
        case EG_RELEASE: Set_Eg_Rate(op, op.Rr + ksr > 63 ? 63 : op.Rr + ksr); break;
        default: break;
    }
    op.Am_Row = Am_Table[op.Am_On ? (op.Lfo_Sensitivity >> 4) & 3 : 0];
    op.Eg_Out = (op.Eg_Level + op.Tl_Out) * 8;
}

void Set_Eg_Phase(FmOperator& op, int phase)
{
    const int ksr = op.Key_Scale_Rate;
    switch (phase) {
        case EG_ATTACK:
            op.Tl = op.Tl_Latch;
            // From a sum of 62 the attack is skipped and the note begins at level 0, full volume.
            if (ksr + op.Ar < 62) {
                Set_Eg_Rate(op, limited_rate(op.Ar, ksr));
                op.Eg_Phase = EG_ATTACK;
                return;
            }
            [[fallthrough]];  // an instant attack
        case EG_DECAY:
            if (op.Sl != 0) {
                enter_decay(op);
                return;
            }
            [[fallthrough]];
        case EG_SUSTAIN: enter_sustain(op); return;
        case EG_RELEASE:
            if (op.Eg_Phase == EG_ATTACK || op.Eg_Level < 1024) {
                enter_release(op);
                return;
            }
            [[fallthrough]];
        default:
            enter_off(op);
            op.Eg_Out = 1023;
            return;
    }
}

void Next_Eg_Phase(FmOperator& op)
{
    switch (op.Eg_Phase) {
        case EG_ATTACK:
            if (op.Sl != 0)
                enter_decay(op);
            else
                enter_sustain(op);
            break;
        case EG_DECAY: enter_sustain(op); break;
        case EG_SUSTAIN:
            if (op.Eg_Level < 1024)
                enter_release(op);
            else
                enter_off(op);
            break;
        default: enter_off(op); break;
    }
}

void Step_Envelope(FmOperator& op)
{
    // Adding rather than assigning keeps the overshoot, so the average speed stays right. At ratio
    // 4096, rate 63 takes 0x8000000 off per sample, which makes three samples per envelope step.
    op.Eg_Count += 0x18000000u;
    if (op.Eg_Phase == EG_ATTACK) {
        // The level falls fast at first: 1023 with shift 4 goes to 1023 - 63 - 1 = 959. The extra
        // 1 makes sure it reaches 0.
        op.Eg_Level = op.Eg_Level - (op.Eg_Level >> op.Eg_Shift) - 1;
        if (op.Eg_Level <= 0) Next_Eg_Phase(op);
    } else {
        op.Eg_Level += op.Eg_Increment;
        if (op.Eg_Level >= op.Eg_Level_End) Next_Eg_Phase(op);
    }
    const int attenuation = op.Eg_Level + op.Tl_Out;
    op.Eg_Out = (attenuation < 5631 ? attenuation : 5631) * 8;
}

void Reset_Operator(FmOperator& op)
{
    op.Tl = op.Tl_Latch = 127;
    op.Am_Row = Am_Table[0];
    Set_Eg_Phase(op, EG_OFF);
    op.Params_Changed = 1;
    op.Eg_Count = 0;
    op.Phase = 0;
    op.Out = 0;
    op.Out_Prev = 0;
}

void Key_On_Operator(FmOperator& op)
{
    if (op.Key_On) return;
    op.Key_On = 1;
    if (op.Eg_Phase == EG_OFF || op.Eg_Phase == EG_RELEASE) {
        Set_Eg_Phase(op, EG_ATTACK);
        // Feedback and phase restart from zero. Eg_Out is refreshed here too, since it would
        // otherwise keep the old level until the next envelope step.
        op.Out_Prev = 0;
        op.Out = 0;
        op.Phase = 0;
        op.Eg_Out = (op.Tl_Out + op.Eg_Level) * 8;
    }
}

void Key_Off_Operator(FmOperator& op)
{
    if (!op.Key_On) return;
    op.Key_On = 0;
    Set_Eg_Phase(op, EG_RELEASE);
}
