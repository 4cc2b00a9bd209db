! The test cartridge's SH2 program, copied into SDRAM at 0x06000000 by the master's boot ROM
! (it is linked at 0, so every absolute address is written as BASE + label).
!
! The master owns the 32X VDP. After each V interrupt it draws a packed-pixel picture into the
! frame buffer that is not on screen and asks for the buffers to swap: every line filled grey by
! the VDP's fill, a yellow bar whose palette entry has the priority bit (it shows in front of
! the 68000's red band) at the column the 68000 sends in communication word 0x20, and a green
! bar without it (the red band hides it), drawn through the overwrite image so that the zero
! bytes of its words leave every other pixel grey. It answers the 68000's word in 0x22.
!
! The slave waits for the 68000's "GO" in communication word 0x26, then plays a square wave on
! the PWM: an interrupt every period of 1024 PWM ticks, each pushing one sample into the mono
! FIFO, the level toggling every 50 periods; it reports its toggles in communication word 0x24.
! Between interrupts it keeps busy folding a running value into SDRAM.
        .equ    BASE, 0x06000000
        .text
header:
        .long   BASE + master_main
        .long   BASE + slave_main
        .long   BASE + master_vectors
        .long   BASE + slave_vectors

! Level 12 (vector 70) on the master, level 6 (vector 67) on the slave; the rest sleep.
master_vectors:
        .rept   70
        .long   BASE + unexpected
        .endr
        .long   BASE + master_v_interrupt
        .rept   57
        .long   BASE + unexpected
        .endr
slave_vectors:
        .rept   67
        .long   BASE + unexpected
        .endr
        .long   BASE + slave_pwm_interrupt
        .rept   60
        .long   BASE + unexpected
        .endr

unexpected:
        bra     unexpected
        nop

! ---- The master ----

master_main:
        mov.l   system_registers,r1
        mov     #-128,r0
        mov.b   r0,@r1                          ! FM: the SH2s own the 32X VDP
        mov     #0x08,r0
        mov.b   r0,@(1,r1)                      ! the master takes V interrupts
        mov.l   palette,r2
        mova    palette_colours,r0
        mov     r0,r3
        mov     #5,r4
1:      mov.w   @r3+,r0
        mov.w   r0,@r2
        add     #2,r2
        dt      r4
        bf      1b
        mov.l   video_registers,r1
        mov     #1,r0
        mov.w   r0,@r1                          ! packed pixels, PRI 0
        mov     #-97,r0                         ! 159: a line's 160 words
        extu.b  r0,r0
        mov.w   r0,@(4,r1)                      ! fill length
        mov.l   v_interrupts,r12
        mov.l   @r12,r13                        ! the count last drawn for
        mov     #0,r0
        ldc     r0,sr

master_loop:
        mov.l   @r12,r0
        cmp/eq  r13,r0
        bt      master_loop
        mov     r0,r13
        bsr     draw_frame
        nop
        bra     master_loop
        nop

! Draws the buffer not on screen through page 0x24 (cache-through) and asks for the swap.
draw_frame:
        sts.l   pr,@-r15
        mov.l   frame_buffer,r14
        ! The line table: line l at word 0x100 + 256 l.
        mov     r14,r2
        mov.w   first_line,r3
        mov.w   line_stride,r5
        mov.w   line_entries,r4
2:      mov.w   r3,@r2
        add     #2,r2
        add     r5,r3
        dt      r4
        bf      2b
        ! Every line grey through the fill: its address, then the data, which runs the fill.
        mov.l   video_registers,r1
        mov.w   first_line,r3
        mov.w   visible_lines,r4
        mov.w   grey_pair,r6
3:      mov     r3,r0
        mov.w   r0,@(6,r1)
        mov     r6,r0
        mov.w   r0,@(8,r1)
        add     r5,r3
        dt      r4
        bf      3b
        ! The yellow bar: 8 words from the column the 68000 sent (0-127).
        mov.l   communication,r7
        mov.w   @r7,r0
        and     #0x7F,r0
        mov     r0,r8
        mov.w   yellow_pair,r6
        bsr     draw_bar
        nop
        ! The green bar at word 100, through the overwrite image: only the high bytes land.
        mov.l   overwrite_image,r14
        mov     #100,r8
        mov.w   green_over_grey,r6
        bsr     draw_bar
        nop
        ! The answer, then the swap (applied at once in V-blank, else at the next one).
        mov.w   @r7,r0
        mov.w   r0,@(2,r7)
        mov.l   video_registers,r1
        mov.w   @(10,r1),r0
        xor     #1,r0
        and     #1,r0
        mov.w   r0,@(10,r1)
        lds.l   @r15+,pr
        rts
        nop

! 8 words of r6 from word r8 of each visible line, in the buffer window at r14.
draw_bar:
        mov.w   first_line,r3
        mov.w   visible_lines,r4
        shll    r8
4:      mov     r3,r2
        shll    r2
        add     r14,r2
        add     r8,r2
        mov     #8,r9
5:      mov.w   r6,@r2
        add     #2,r2
        dt      r9
        bf      5b
        add     r5,r3
        dt      r4
        bf      4b
        rts
        nop

master_v_interrupt:
        mov.l   r0,@-r15
        mov.l   r1,@-r15
        mov.l   v_interrupts,r1
        mov.l   @r1,r0
        add     #1,r0
        mov.l   r0,@r1
        mov.l   @r15+,r1
        mov.l   @r15+,r0
        rte
        nop

! ---- The slave ----

slave_main:
        mov.l   communication,r1
        mov.w   go,r2
6:      mov.w   @(6,r1),r0
        cmp/eq  r2,r0
        bf      6b
        mov.l   system_registers,r1
        mov     #0x01,r0
        mov.b   r0,@(1,r1)                      ! the slave takes PWM interrupts
        mov.l   pwm_registers,r1
        mov.w   pwm_cycle,r0
        mov.w   r0,@(2,r1)
        mov.w   pwm_control,r0
        mov.w   r0,@r1
        mov     #0,r0
        ldc     r0,sr
        mov.l   busy_value,r10
        mov     #0,r8
slave_loop:
        mov     r8,r9
        shll2   r9
        add     r8,r9
        add     #1,r9                           ! 5 x + 1
        mov     r9,r8
        mov.l   r8,@r10
        bra     slave_loop
        nop

slave_pwm_interrupt:
        mov.l   r0,@-r15
        mov.l   r1,@-r15
        mov.l   r2,@-r15
        mov.l   slave_variables,r1
        mov.l   @r1,r0                          ! periods left in this half of the wave
        dt      r0
        bf      7f
        mov.l   @(4,r1),r2                      ! the level, toggled
        mov.w   level_toggle,r0
        xor     r0,r2
        mov.l   r2,@(4,r1)
        mov.l   @(8,r1),r0                      ! the toggles, reported to the 68000
        add     #1,r0
        mov.l   r0,@(8,r1)
        mov.l   communication,r2
        mov.w   r0,@(4,r2)
        mov     #50,r0
7:      mov.l   r0,@r1
        mov.l   @(4,r1),r0
        mov.l   pwm_registers,r2
        mov.w   r0,@(8,r2)                      ! mono: both FIFOs
        mov.l   @r15+,r2
        mov.l   @r15+,r1
        mov.l   @r15+,r0
        rte
        nop

        .align  2
system_registers:
        .long   0x20004000
communication:
        .long   0x20004020
pwm_registers:
        .long   0x20004030
video_registers:
        .long   0x20004100
palette:
        .long   0x20004200
frame_buffer:
        .long   0x24000000
overwrite_image:
        .long   0x24020000
v_interrupts:
        .long   BASE + master_variables
slave_variables:
        .long   BASE + slave_state
busy_value:
        .long   BASE + slave_state + 12
first_line:
        .word   0x0100
line_stride:
        .word   0x0100
line_entries:
        .word   256
visible_lines:
        .word   224
grey_pair:
        .word   0x0101
yellow_pair:
        .word   0x0202
green_over_grey:
        .word   0x0300
go:
        .word   0x474F                          ! "GO"
pwm_cycle:
        .word   1025                            ! a period of 1024 ticks
pwm_control:
        .word   0x0105                          ! left FIFO left, right FIFO right, every period
level_toggle:
        .word   0x0200                          ! 0x0300 <-> 0x0100
        .align  2
palette_colours:
        .word   0x0000                          ! 0 unused
        .word   0x2108                          ! 1 grey
        .word   0x83FF                          ! 2 yellow, in front of the 68000's picture
        .word   0x03E0                          ! 3 green, behind it
        .word   0x7C00                          ! 4 blue, unused
        .align  2
master_variables:
        .long   0                               ! V interrupts taken
slave_state:
        .long   50                              ! periods left in this half of the wave
        .long   0x0300                          ! the level
        .long   0                               ! toggles
        .long   0                               ! the busy loop's value
