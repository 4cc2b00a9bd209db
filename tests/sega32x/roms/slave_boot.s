! The project's stand-in for the slave SH2's boot ROM: it waits until the master's boot ROM
! reports the program copied (communication word 0x4020), then enters it with the slave's VBR
! and entry from the program's header, whose place it reads from the cartridge's 32X header.
        .text
vectors:
        .long   start                           ! power-on PC
        .long   0x0603FE00                      ! power-on stack
        .long   start                           ! manual reset PC
        .long   0x0603FE00                      ! manual reset stack

start:
        mov.l   communication,r1
        mov.w   ready,r2
1:      mov.w   @r1,r0
        cmp/eq  r2,r0
        bf      1b
        mov.l   cartridge_header,r3
        mov.l   @(8,r3),r7                      ! where the program runs
        mov.l   @(12,r7),r0                     ! the program's slave VBR
        ldc     r0,vbr
        mov.l   @(4,r7),r0                      ! and its slave entry
        jmp     @r0
        nop

        .align  2
communication:
        .long   0x20004020
cartridge_header:
        .long   0x22000400
ready:
        .word   0x4D4F                          ! "MO"
