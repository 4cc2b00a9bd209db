// The PWM sound unit: two three-sample FIFOs, a timer at the SH2 clock that takes one sample
// per period into the outputs and interrupts the SH2s every few periods, its registers as both
// processors write them, and the outputs' level added to each scan line's samples.
#include "sega32x/sega32x_internal.h"

namespace {

// The "PWM State" setting starts on; everything else starts at 0.
constexpr PwmState power_on_pwm()
{
    PwmState p{};
    p.Pwm_Enabled = 1;
    return p;
}

enum : uint32_t { PWM_CONTROL = 0x0, PWM_CYCLE = 0x2, PWM_LEFT = 0x4, PWM_RIGHT = 0x6, PWM_MONO = 0x8 };

// Positions run modulo 4, so the difference stays right after a wrap: write 1 and read 3 give (1 -
// 3) & 3 = 2 samples.
uint32_t fifo_level(uint32_t write, uint32_t read) { return (write - read) & 3; }
// A ring of four holds at most three samples: level 3 is full.
uint8_t status_of(uint32_t level) { return level == 0 ? FIFO_EMPTY : level == 3 ? FIFO_FULL : 0; }

void push(uint16_t (&fifo)[4], uint32_t& write, uint32_t read, uint32_t value)
{
    // A sample arriving at a full ring is dropped. Storing a fourth would bring write round to
    // read, which counts as empty.
    if (fifo_level(write, read) == 3) return;
    fifo[write & 3] = static_cast<uint16_t>(value);
    write = (write + 1) & 3;
}

// Mono writes both rings at the left one's position; the left ring alone decides FULL.
void push_mono(uint32_t value)
{
    PwmState& p = Pwm;
    if (fifo_level(p.Left_Write, p.Left_Read) == 3) return;
    const uint32_t at = p.Left_Write & 3;
    p.Left_Fifo[at] = static_cast<uint16_t>(value);
    p.Right_Fifo[at] = static_cast<uint16_t>(value);
    // The right position is set, not advanced: whatever it was before, the right ring's level now
    // follows from the left one's position.
    p.Left_Write = p.Right_Write = (at + 1) & 3;
}

void push_pulse(uint32_t reg, uint32_t value)
{
    PwmState& p = Pwm;
    switch (reg) {
        case PWM_LEFT: push(p.Left_Fifo, p.Left_Write, p.Left_Read, value); break;
        case PWM_RIGHT: push(p.Right_Fifo, p.Right_Write, p.Right_Read, value); break;
        case PWM_MONO: push_mono(value); break;
        default: break;
    }
}

// Where each FIFO's sample goes for control bits 0-3: 0 nowhere, 1 the left output, 2 the right.
struct Routing {
    uint8_t left_fifo;
    uint8_t right_fifo;
};
// Control 5 sends each FIFO to its own side, 6 swaps them, and 4 sends the right FIFO to the left
// output while the left FIFO goes nowhere.
constexpr Routing ROUTING[16] = {
    {0, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 1}, {1, 2}, {2, 1}, {0, 1},
    {0, 2}, {1, 2}, {2, 1}, {0, 2}, {0, 0}, {1, 0}, {2, 0}, {0, 0},
};

void take(const uint16_t (&fifo)[4], uint32_t write, uint32_t& read, uint8_t destination)
{
    // An unrouted FIFO keeps its samples and can fill up. An empty one leaves the output at its
    // last level instead of dropping it to 0.
    if (destination == 0 || fifo_level(write, read) == 0) return;
    const uint32_t sample = fifo[read & 3];
    read = (read + 1) & 3;
    (destination == 1 ? Pwm.Left_Output : Pwm.Right_Output) = sample;
}

}  // namespace

constinit PwmState Pwm = power_on_pwm();

// The two setters at the end derive the timer from 0: the period becomes 0xFFF, not 0, and the
// interrupt interval 16. The next expiry is taken from Pwm_Clock, which is left alone.
void Reset_Pwm()
{
    PwmState& p = Pwm;
    p.Control = 0;
    p.Left_Output = p.Right_Output = 0;
    for (int i = 0; i < 4; ++i) p.Left_Fifo[i] = p.Right_Fifo[i] = 0;
    p.Left_Read = p.Left_Write = p.Right_Read = p.Right_Write = 0;
    p.Cycle_Register = 0;
    p.Left_High_Latch = p.Right_High_Latch = 0;
    Set_Pwm_Cycle(0);
    Set_Pwm_Interrupt_Count(0);
}

void Set_Pwm_Cycle(uint32_t value)
{
    Pwm.Cycle_Register = static_cast<uint16_t>(value);
    // A cycle value of 1 gives 0 and stops the timer, while 0 wraps to 4095. A value of 1047 gives
    // 1046 ticks.
    Pwm.Period = (value - 1) & 0xFFF;
    // The expiry is due at once, so the next update takes a sample and the new period counts from
    // the present clock.
    Pwm.Next_Expiry = Pwm.Pwm_Clock;
}

void Set_Pwm_Interrupt_Count(uint32_t value)
{
    const uint32_t count = value & 0xF;
    // A count of 0 stands for 16. The countdown restarts too, so it is not 0 when Update_Pwm
    // decrements it.
    Pwm.Interrupt_Count = Pwm.Countdown = static_cast<uint8_t>(count ? count : 16);
}

// Both go back together; with an old expiry left in place, the timer would stand still until the
// new frame's clock had caught up with it.
void Clear_Pwm_Clock() { Pwm.Pwm_Clock = Pwm.Next_Expiry = 0; }

void Pop_Pwm_Fifos()
{
    PwmState& p = Pwm;
    const Routing route = ROUTING[p.Control & 0xF];
    take(p.Left_Fifo, p.Left_Write, p.Left_Read, route.left_fifo);
    take(p.Right_Fifo, p.Right_Write, p.Right_Read, route.right_fifo);
}

void Update_Pwm(uint32_t clock)
{
    PwmState& p = Pwm;
    // With the setting off, a nonzero routing still keeps the timer running, so FIFOs drain and
    // interrupts arrive although Mix_Pwm adds nothing.
    if (!p.Pwm_Enabled && !(p.Control & 0xF)) return;
    if (p.Period == 0 || p.Next_Expiry > clock) return;
    Pop_Pwm_Fifos();
    // Adding the period to the old expiry, not to clock, keeps a late call from stretching the
    // timing; periods still owed are taken by later calls.
    p.Next_Expiry += p.Period;
    if (--p.Countdown != 0) return;
    p.Countdown = p.Interrupt_Count;
    sega32x::raise_sh2_interrupts(6, 0x01);
}

void Mix_Pwm(int32_t** buffers, int count)
{
    if (!Pwm.Pwm_Enabled || count <= 0) return;
    // Shifting by 5 and subtracting 0x4000 puts the zero level at sample 512: 512 * 32 - 16384 =
    // 0. An output of 0 adds -16384, and bits above the low 11 are lost in the mask.
    const int32_t left = static_cast<int32_t>((Pwm.Left_Output << 5) & 0xFFFF) - 0x4000;
    const int32_t right = static_cast<int32_t>((Pwm.Right_Output << 5) & 0xFFFF) - 0x4000;
    for (int i = 0; i < count; ++i) {
        buffers[0][i] += left;
        buffers[1][i] += right;
    }
}

uint8_t Pwm_Fifo_Status(uint32_t which)
{
    const PwmState& p = Pwm;
    return which == PWM_RIGHT ? status_of(fifo_level(p.Right_Write, p.Right_Read))
                              : status_of(fifo_level(p.Left_Write, p.Left_Read));
}

uint16_t Read_Pwm_Word(uint32_t reg)
{
    switch (reg & 0xE) {
        case PWM_CONTROL: return Pwm.Control;
        case PWM_CYCLE: return Pwm.Cycle_Register;
        case PWM_LEFT:
        case PWM_RIGHT:
        // The status sits in the register's high byte, so a full FIFO reads 0x8000 and an empty
        // one 0x4000. Reading takes no sample.
        case PWM_MONO: return static_cast<uint16_t>(Pwm_Fifo_Status(reg & 0xE) << 8);
        default: return 0;
    }
}

uint8_t Read_Pwm_Byte(uint32_t reg)
{
    const uint16_t word = Read_Pwm_Word(reg);
    return static_cast<uint8_t>(reg & 1 ? word : word >> 8);
}

void Write_Pwm_Word(uint32_t reg, uint32_t value, bool from_main68k)
{
    PwmState& p = Pwm;
    value &= 0xFFFF;
    switch (reg & 0xE) {
        case PWM_CONTROL:
            if (from_main68k) {
                // The 68000 reaches only the routing: the SH2s' interval stays as they set it.
                p.Control = static_cast<uint16_t>((p.Control & 0xFF00) | (value & 0x0F));
            } else {
                p.Control = static_cast<uint16_t>(value);
                // The setter keeps the low four bits of the high byte: 0x0805 means routing 5 and
                // an interrupt every 8 periods.
                Set_Pwm_Interrupt_Count(value >> 8);
            }
            break;
        case PWM_CYCLE: Set_Pwm_Cycle(value); break;
        case PWM_LEFT:
        case PWM_RIGHT:
        case PWM_MONO: push_pulse(reg & 0xE, value); break;
        default: break;
    }
}

void Write_Pwm_Byte(uint32_t reg, uint32_t value, bool from_main68k)
{
    PwmState& p = Pwm;
    value &= 0xFF;
    const bool low = reg & 1;
    switch (reg & 0xE) {
        case PWM_CONTROL:
            if (low) {
                p.Control = static_cast<uint16_t>((p.Control & 0xFF00) | value);
            } else if (!from_main68k) {
                // A high byte from the 68000 does not get here, so the interval stays the SH2s' in
                // byte writes as well.
                p.Control = static_cast<uint16_t>((p.Control & 0x00FF) | value << 8);
                Set_Pwm_Interrupt_Count(value);
            }
            break;
        case PWM_CYCLE:
            // Each byte is merged with the stored other half and takes effect at once. Writing
            // 0x04 and then 0x17 over 0 sets the period to 0x3FF first and to 0x416 after.
            Set_Pwm_Cycle(low ? (p.Cycle_Register & 0xFF00) | value : (p.Cycle_Register & 0x00FF) | value << 8);
            break;
        case PWM_LEFT:
        case PWM_MONO:
            // The high byte only waits in the latch; the low byte completes the sample and pushes
            // it, so it has to come second. Mono shares the left latch, which keeps its value
            // after a push.
            if (!low)
                p.Left_High_Latch = static_cast<uint8_t>(value);
            else
                push_pulse(reg & 0xE, uint32_t{p.Left_High_Latch} << 8 | value);
            break;
        case PWM_RIGHT:
            if (!low)
                p.Right_High_Latch = static_cast<uint8_t>(value);
            else
                push_pulse(PWM_RIGHT, uint32_t{p.Right_High_Latch} << 8 | value);
            break;
        default: break;
    }
}
