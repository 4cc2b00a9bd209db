! The SH-2 benchmark's loop: a mix of register arithmetic, loads and stores through the page
! handlers, a multiply, shifts, a taken and an untaken branch, and a delayed branch with work in
! its slot. Each turn runs the same 32 instructions (8 of them memory accesses) in 47 cycles;
! R9 counts the turns.
        .text
start:
        mov.l   data_address,r8
        mov     #0,r9
        mov     #1,r2
        mov     #7,r6
loop:
        mov.l   @r8,r0
        add     #1,r0
        mov.l   r0,@r8
        mov.l   @(4,r8),r1
        add     r0,r1
        mov.l   r1,@(8,r8)
        extu.w  r1,r3
        shll2   r3
        xor     r3,r2
        mov.w   @(2,r8),r0
        and     #0x3C,r0
        mov.l   @(r0,r8),r4
        cmp/hi  r2,r4
        add     r4,r5
        muls.w  r2,r6
        sts     macl,r7
        mov     r7,r0
        mov.b   r0,@(12,r8)
        cmp/eq  r0,r0
        bt      taken
        add     #1,r5
taken:
        cmp/eq  r0,r9
        rotl    r6
        tst     r7,r7
        shlr    r5
        swap.w  r2,r10
        mov.b   @r8,r11
        exts.b  r11,r11
        sub     r11,r10
        or      r10,r12
        add     #1,r9
        bra     loop
        mov     r12,r13

        .align 2
data_address:   .long   0x06001000
