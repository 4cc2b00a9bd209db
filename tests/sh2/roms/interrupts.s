! Interrupts accepted while idling, sleeping and halted, after an SR write, and TRAPA. The test
! sets R15 and raises the interrupts.
        .text

! Every vector leads to handler but vector 32 (TRAPA #32), which leads to trap_handler.
vectors:
        .rept   32
        .long   handler
        .endr
        .long   trap_handler
        .rept   95
        .long   handler
        .endr

! Counts in R10, copies what the interrupted code counted (R12) to R13 and its own SR to R14.
handler:
        add     #1,r10
        mov     r12,r13
        stc     sr,r14
        rte
        nop

! The saved PC to R8, the saved SR to R9.
trap_handler:
        mov.l   @r15,r8
        mov.l   @(4,r15),r9
        rte
        nop

! VBR to the table, every interrupt unmasked, then a BRA-to-itself idle loop.
idle_main:
        mov.l   vectors_address,r0
        ldc     r0,vbr
        mov     #0,r0
        ldc     r0,sr
idle_loop:
        bra     idle_loop
        nop

! The same, then SLEEP; after the interrupt R11 counts once and it sleeps again.
sleep_main:
        mov.l   vectors_address,r0
        ldc     r0,vbr
        mov     #0,r0
        ldc     r0,sr
        sleep
        add     #1,r11
        sleep

! The same, then an undefined opcode.
halt_main:
        mov.l   vectors_address,r0
        ldc     r0,vbr
        mov     #0,r0
        ldc     r0,sr
halt_here:
        .word   0xFFFF

! An interrupt raised before the start waits behind IMASK 15 until LDC lowers it: the handler
! runs before the ADD.
sr_main:
        mov.l   vectors_address,r0
        ldc     r0,vbr
        mov     #0,r0
        ldc     r0,sr
        add     #1,r12
        sleep

! TRAPA #32 and back.
trap_main:
        mov.l   vectors_address,r0
        ldc     r0,vbr
trap_here:
        trapa   #32
        add     #1,r11
        sleep

        .align 2
vectors_address: .long  vectors
