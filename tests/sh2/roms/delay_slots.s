! Delay slots. Every entry ends in SLEEP unless it shows another way of stopping.
        .text

! A BRA in the slot of a BRA is illegal there: the SH-2 sleeps at the first BRA's target.
illegal_slot:
        bra     illegal_slot_target
        bra     illegal_slot
        nop
illegal_slot_target:
        mov     #1,r1
        sleep

! SLEEP in a slot: the branch is dropped and the SH-2 sleeps on the instruction after the slot.
sleep_slot:
        bra     sleep_slot_target
        sleep
sleep_slot_after:
        mov     #2,r2
        sleep
sleep_slot_target:
        mov     #3,r3
        sleep

! A register branch to an address that no fetch region holds: the SH-2 stops, the slot does
! not run.
jump_nowhere:
        mov.l   nowhere,r0
        jmp     @r0
        add     #1,r1
        sleep

! PC-relative operands in a slot take the slot's own address + 4; BSR leaves the address after
! its slot in PR, and RTS returns there after running its slot.
slot_operands:
        bsr     subroutine
        mov.l   slot_constant,r4
slot_operands_return:
        mov     #5,r5
        sleep
subroutine:
        sts     pr,r6
        rts
        mova    slot_constant,r0

! The same across regions: JMP to the code the test puts at 0x06000000, with a PC-relative load
! in its slot.
far_jump:
        mov.l   far_target,r0
        jmp     @r0
        mov.l   slot_constant,r4

! BT/S not taken: the instruction after it runs as an ordinary one. BF/S taken: its slot runs,
! then the target.
conditional_slots:
        clrt
        bt/s    conditional_target
        add     #1,r7
        bf/s    conditional_target
        add     #2,r7
        add     #4,r7
conditional_target:
        sleep

        .align 2
nowhere:        .long   0x10000000
far_target:     .long   0x06000000
slot_constant:  .long   0x12345678
