! The four idle loops the interpreter shortens, and a busy loop of the same shape.
        .text

! BRA to itself with a NOP in the slot: the SH-2 sleeps on the BRA.
bra_self:
        bra     bra_self
        nop

! BRA to itself with work in the slot: an ordinary loop, 3 + 1 cycles a turn.
bra_self_busy:
        bra     bra_self_busy
        add     #1,r1

! BRA back to a NOP just before it, a NOP in the slot: it sleeps on the first NOP.
bra_before:
        nop
        bra     bra_before
        nop

! DT R3 and BF back to it: the count-down finishes at once, 4 cycles a turn.
dt_bf:
        dt      r3
        bf      dt_bf
        sleep

! DT R3 and BF/S back to it with a NOP in the slot: 5 cycles a turn, then the NOP runs.
dt_bfs:
        dt      r3
        bf/s    dt_bfs
        nop
        sleep
