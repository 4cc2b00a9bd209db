! Division by DIV0U / DIV0S and DIV1 steps, as the manual's example sequences give it. The test
! sets the operands; each entry leaves the quotient in the register named and ends in SLEEP.
        .text

! R1 (32 bits) / R0 (16 bits) = R1 (16 bits), unsigned. R1 = 0xFFFFFFFF on a zero divisor or a
! quotient that does not fit 16 bits.
div_u32_16:
        shll16  r0
        tst     r0,r0
        bt      div_u32_16_fault
        cmp/hs  r0,r1
        bt      div_u32_16_fault
        div0u
        .rept   16
        div1    r0,r1
        .endr
        rotcl   r1
        extu.w  r1,r1
        sleep
div_u32_16_fault:
        mov     #-1,r1
        sleep

! R2 (16 bits) / R1 (16 bits) = R2 (16 bits), signed.
div_s16_16:
        shll16  r1
        exts.w  r2,r2
        xor     r0,r0
        mov     r2,r3
        rotcl   r3
        subc    r0,r2
        div0s   r1,r2
        .rept   16
        div1    r1,r2
        .endr
        exts.w  r2,r2
        rotcl   r2
        addc    r0,r2
        exts.w  r2,r2
        sleep

! R1:R2 (64 bits) / R0 (32 bits) = R2 (32 bits), unsigned; R2 = 0xFFFFFFFF on a zero divisor
! or a quotient that does not fit.
div_u64_32:
        tst     r0,r0
        bt      div_u64_32_fault
        cmp/hs  r0,r1
        bt      div_u64_32_fault
        div0u
        .rept   32
        rotcl   r2
        div1    r0,r1
        .endr
        rotcl   r2
        sleep
div_u64_32_fault:
        mov     #-1,r2
        sleep
