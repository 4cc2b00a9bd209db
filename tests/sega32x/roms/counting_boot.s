! A boot ROM for the frame tests, the same for the master and the slave: it counts every
! interrupt it takes by level (6, 8, 10, 12) in SDRAM, the master at 0x06000000, the slave at
! 0x06000020, and sleeps in between. At level 12 it also keeps the frame-buffer control word
! (FS, readable while the SH2s own the 32X VDP) as the interrupt found it.
        .text
vectors:
        .long   start
        .long   0x0603FF00
        .long   start
        .long   0x0603FF00

start:
        mov.l   bcr1,r1
        mov.l   @r1,r0
        shlr8   r0
        mov.l   master_counters,r8
        mov.l   master_stack,r15
        tst     #0x80,r0                        ! BCR1 bit 15: the slave
        bt      1f
        mov.l   slave_counters,r8
        mov.l   slave_stack,r15
1:      mov.l   vector_table,r0
        ldc     r0,vbr
        mov     #0,r0
        ldc     r0,sr
2:      bra     2b
        nop

unexpected:
        bra     unexpected
        nop

! One more interrupt of a level in its counter at r8 + offset.
        .macro  count_level offset
        mov.l   r0,@-r15
        mov.l   @(\offset,r8),r0
        add     #1,r0
        mov.l   r0,@(\offset,r8)
        mov.l   @r15+,r0
        rte
        nop
        .endm
level_6:
        count_level 0
level_8:
        count_level 4
level_10:
        count_level 8
level_12:
        mov.l   r0,@-r15
        mov.l   r1,@-r15
        mov.l   @(12,r8),r0
        add     #1,r0
        mov.l   r0,@(12,r8)
        mov.l   fb_control,r1
        mov.w   @r1,r0
        mov.l   r0,@(16,r8)
        mov.l   @r15+,r1
        mov.l   @r15+,r0
        rte
        nop

        .align  2
bcr1:
        .long   0xFFFFFFE0
master_counters:
        .long   0x26000000
slave_counters:
        .long   0x26000020
master_stack:
        .long   0x0603FF00
slave_stack:
        .long   0x0603FE00
vector_table:
        .long   0x00000100
fb_control:
        .long   0x2000410A

        .org    0x100
        .rept   67
        .long   unexpected
        .endr
        .long   level_6                         ! vector 67
        .long   level_8                         ! 68
        .long   level_10                        ! 69
        .long   level_12                        ! 70
