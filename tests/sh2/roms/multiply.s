! The multiplier: MAC.W and MAC.L over operand tables (the test sets S and MACH:MACL first, the
! entry leaves MACH in R4 and MACL in R5), and the 32 x 32 multiplies. Every entry ends in SLEEP.
        .text

! MAC.W over four word pairs.
mac_w_four:
        mova    words_a,r0
        mov     r0,r1
        mova    words_b,r0
        mov     r0,r2
        mac.w   @r1+,@r2+
        mac.w   @r1+,@r2+
        mac.w   @r1+,@r2+
        mac.w   @r1+,@r2+
        sts     mach,r4
        sts     macl,r5
        sleep

! MAC.W three times 0x7FFF x 0x7FFF, then three times 0x7FFF x -0x8000.
mac_w_up:
        mova    words_max,r0
        bra     mac_w_three
        mov     r0,r1
mac_w_down:
        mova    words_min,r0
        mov     r0,r1
mac_w_three:
        mova    words_max,r0
        mov     r0,r2
        mac.w   @r1+,@r2+
        mac.w   @r1+,@r2+
        mac.w   @r1+,@r2+
        sts     mach,r4
        sts     macl,r5
        sleep

! MAC.L over two long pairs, then one pair that adds +2^32 and one that adds -2^32.
mac_l_two:
        mova    longs_a,r0
        mov     r0,r1
        mova    longs_b,r0
        bra     mac_l_go
        mov     r0,r2
mac_l_up:
        mova    longs_unit,r0
        bra     mac_l_one
        mov     r0,r1
mac_l_down:
        mova    longs_minus_unit,r0
        mov     r0,r1
mac_l_one:
        mova    longs_unit,r0
        mov     r0,r2
        mac.l   @r1+,@r2+
        bra     mac_l_done
        nop
mac_l_go:
        mac.l   @r1+,@r2+
        mac.l   @r1+,@r2+
mac_l_done:
        sts     mach,r4
        sts     macl,r5
        sleep

! DMULS.L and DMULU.L of -2 and 0x80000001 (R4:R5 signed, R6:R7 unsigned), then MUL.L,
! MULS.W and MULU.W of 0x12348000 and 0xFFFF0003 (MACL in R8, R9, R10).
multiplies:
        mov.l   minus_two,r1
        mov.l   big_odd,r2
        dmuls.l r1,r2
        sts     mach,r4
        sts     macl,r5
        dmulu.l r1,r2
        sts     mach,r6
        sts     macl,r7
        mov.l   low_half_high,r1
        mov.l   low_half_three,r2
        mul.l   r1,r2
        sts     macl,r8
        muls.w  r1,r2
        sts     macl,r9
        mulu.w  r1,r2
        sts     macl,r10
        sleep

        .align 2
words_a:        .word   0x7FFF, 0x8000, 0x1234, 0xFFFF
words_b:        .word   0x7FFF, 0x8000, 0xFEDC, 0x0002
words_max:      .word   0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF
words_min:      .word   0x8000, 0x8000, 0x8000, 0x8000
longs_a:        .long   0x7FFFFFFF, 0x80000000
longs_b:        .long   0x7FFFFFFF, 0x7FFFFFFF
longs_unit:     .long   0x00010000
longs_minus_unit: .long 0xFFFF0000
minus_two:      .long   0xFFFFFFFE
big_odd:        .long   0x80000001
low_half_high:  .long   0x12348000
low_half_three: .long   0xFFFF0003
