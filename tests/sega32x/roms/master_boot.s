! The project's stand-in for the master SH2's boot ROM. It waits until the 68000 enables the
! adapter, copies the SH2 program that the cartridge's 32X header names (read from this ROM's
! copy of the header, which the start places at 0x36C) from the cartridge into SDRAM, tells the
! slave through communication word 0x4020, and enters the program with the VBR the program's
! own header gives.
        .text
vectors:
        .long   start                           ! power-on PC
        .long   0x0603FF00                      ! power-on stack
        .long   start                           ! manual reset PC
        .long   0x0603FF00                      ! manual reset stack

start:
        mov.l   system_registers,r1
1:      mov.b   @r1,r0                          ! FM (bit 7) and ADEN (bit 1)
        tst     #2,r0
        bt      1b
        mov.l   header_copy,r2
        mov.l   @(4,r2),r3                      ! the program's ROM offset
        mov.l   @(8,r2),r7                      ! where it runs
        mov.l   @(12,r2),r5                     ! its size in bytes
        mov.l   rom,r6
        add     r3,r6
        mov     r7,r4
        shlr2   r5
2:      mov.l   @r6+,r0
        mov.l   r0,@r4
        add     #4,r4
        dt      r5
        bf      2b
        mov.l   communication,r1
        mov.w   ready,r0
        mov.w   r0,@r1
        mov.l   @(8,r7),r0                      ! the program's master VBR
        ldc     r0,vbr
        mov.l   @r7,r0                          ! and its master entry
        jmp     @r0
        nop

        .align  2
system_registers:
        .long   0x20004000
communication:
        .long   0x20004020
header_copy:
        .long   0x0000036C
rom:
        .long   0x22000000
ready:
        .word   0x4D4F                          ! "MO"
