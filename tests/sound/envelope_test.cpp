// The operator's envelope: phase sequences from key on to off, and the edge cases of its rates.
#include "tests/sound/sound_fixture.h"

#include "sound/fm_engine.h"

#include <vector>

namespace {

// An operator with those rates (register values), prepared as a channel would prepare it.
FmOperator Make_Operator(int ar, int dr, int sr, int sl, int rr, int key_code = 0)
{
    Build_Fm_Tables();
    Build_Fm_Rate_Tables(4947);
    FmOperator op{};
    Reset_Operator(op);
    // The 5-bit rates are doubled and the 4-bit release rate becomes 4n + 2, which puts them on
    // one scale: AR 31 gives 62, and so would RR 15 (15 * 4 + 2).
    op.Ar = static_cast<uint8_t>(ar * 2);
    op.Dr = static_cast<uint8_t>(dr * 2);
    op.Sr = static_cast<uint8_t>(sr * 2);
    op.Sl = Sl_Table[sl];
    op.Rr = static_cast<uint8_t>(rr * 4 + 2);
    op.Key_Code = key_code;
    op.Tl = op.Tl_Latch = 0;
    op.Params_Changed = 1;
    Prepare_Operator(op);
    return op;
}

// The phases an operator passes through in that many samples.
std::vector<int> Phases_Over(FmOperator& op, int samples)
{
    // The list opens with the phase held before the first tick and grows only on a change, so a
    // phase entered and left within one tick does not show. The operator is advanced in place, and
    // a second call carries on from there.
    std::vector<int> seen{op.Eg_Phase};
    for (int i = 0; i < samples; ++i) {
        Tick_Envelope(op);
        if (op.Eg_Phase != seen.back()) seen.push_back(op.Eg_Phase);
    }
    return seen;
}

}  // namespace

TEST_F(SoundTest, EnvelopeRunsAttackDecaySustainReleaseOff)
{
    FmOperator op = Make_Operator(20, 20, 10, 4, 12);
    Key_On_Operator(op);
    EXPECT_EQ(op.Eg_Phase, EG_ATTACK);
    EXPECT_EQ(Phases_Over(op, 44100), (std::vector<int>{EG_ATTACK, EG_DECAY, EG_SUSTAIN}));
    // Each SL step below 15 is worth 32 levels, so SL 4 is 128. The level is an attenuation that
    // keeps rising at SR 10 once the decay ends, hence a lower bound and not an exact value.
    EXPECT_GE(op.Eg_Level, 4 * 4 * 8) << "past the sustain level";
    Key_Off_Operator(op);
    EXPECT_EQ(op.Eg_Phase, EG_RELEASE);
    EXPECT_EQ(Phases_Over(op, 44100), (std::vector<int>{EG_RELEASE, EG_OFF}));
    EXPECT_EQ(op.Eg_Level, 1023);
}

TEST_F(SoundTest, EnvelopeEdgeCases)
{
    {
        SCOPED_TRACE("AR 31 with any key code skips the attack, SL 0 the decay too");
        // Codes 0 and 31 stand for no key scaling and a high one: AR 31 is already 62 unscaled,
        // while AR 30 gives 60.
        for (int key_code : {0, 31}) {
            FmOperator op = Make_Operator(31, 5, 5, 3, 5, key_code);
            Key_On_Operator(op);
            EXPECT_EQ(op.Eg_Phase, EG_DECAY);
            EXPECT_EQ(op.Eg_Level, 0);
            FmOperator no_decay = Make_Operator(31, 5, 5, 0, 5, key_code);
            Key_On_Operator(no_decay);
            EXPECT_EQ(no_decay.Eg_Phase, EG_SUSTAIN);
        }
    }
    {
        SCOPED_TRACE("AR 30 reaches 62 only with key scaling");
        FmOperator op = Make_Operator(30, 5, 5, 3, 5, 0);
        Key_On_Operator(op);
        EXPECT_EQ(op.Eg_Phase, EG_ATTACK);
    }
    {
        SCOPED_TRACE("AR 0 never leaves the attack");
        FmOperator op = Make_Operator(0, 5, 5, 3, 5);
        Key_On_Operator(op);
        // A counter at exactly 0 (just after a reset) counts as reached once and is reloaded;
        // from then on a step of 0 never reaches it again.
        Tick_Envelope(op);
        const int level = op.Eg_Level;
        EXPECT_EQ(Phases_Over(op, 20000), (std::vector<int>{EG_ATTACK}));
        EXPECT_EQ(op.Eg_Level, level);
    }
    {
        SCOPED_TRACE("SL 15 ends the decay at 992");
        // SR 0 holds the level where the decay left it, so the exact 992 (31 * 32, not 15 * 32)
        // can still be checked after 20000 samples.
        FmOperator op = Make_Operator(31, 31, 0, 15, 5);
        Key_On_Operator(op);
        // Called only to advance the operator; the phase list is dropped.
        Phases_Over(op, 20000);
        EXPECT_EQ(op.Eg_Phase, EG_SUSTAIN);
        EXPECT_EQ(op.Eg_Level, 992);
    }
    {
        SCOPED_TRACE("key off during the attack starts the release whatever the level");
        FmOperator op = Make_Operator(5, 5, 5, 3, 5);
        Key_On_Operator(op);
        Tick_Envelope(op);
        Key_Off_Operator(op);
        EXPECT_EQ(op.Eg_Phase, EG_RELEASE);
    }
    {
        SCOPED_TRACE("a level reaching 1024 in the sustain turns the operator off");
        FmOperator op = Make_Operator(31, 0, 31, 0, 5);
        // AR 31 and SL 0 put the operator in the sustain at key on, so neither attack nor decay
        // appears in the list.
        Key_On_Operator(op);
        EXPECT_EQ(Phases_Over(op, 20000), (std::vector<int>{EG_SUSTAIN, EG_OFF}));
        EXPECT_EQ(op.Eg_Level, 1023);
    }
    {
        SCOPED_TRACE("rates 2/3, 4/5 and 6/7 step alike");
        for (int even : {2, 4, 6}) {
            FmOperator a{}, b{};
            Set_Eg_Rate(a, even);
            Set_Eg_Rate(b, even + 1);
            EXPECT_EQ(a.Eg_Count_Step, b.Eg_Count_Step);
        }
    }
    {
        SCOPED_TRACE("TL 127 at level 1023 is the largest attenuation");
        FmOperator op = Make_Operator(0, 0, 0, 0, 0);
        op.Tl = 127;
        // TL changes after Make_Operator has already prepared the operator, so it is flagged and
        // prepared again before Eg_Out is read.
        op.Params_Changed = 1;
        Prepare_Operator(op);
        // One TL step weighs 8 levels: 127 * 8 = 1016, and the sum times 8 is 16312. No key on is
        // needed, as the reset operator already rests at 1023.
        EXPECT_EQ(op.Eg_Out, (1023 + 1016) * 8);
    }
}
