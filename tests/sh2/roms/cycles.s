! A mix of every cycle class. Page 0 (this program and low_data) charges the waits the test
! sets per access size; 0x06000000 charges none.
        .text
cycle_mix:
        mov.l   low_data_address,r1
        mov.l   high_data_address,r2
        mov     r1,r0
        mov.l   @r1,r3
        mov.w   r3,@r2
        mov.b   @r1,r4
        add     r3,r4
        cmp/str r3,r4
        mul.l   r3,r4
        muls.w  r3,r4
        mac.w   @r1+,@r2+
        add     #2,r1
        add     #2,r2
        mac.l   @r1+,@r2+
        tas.b   @r1
        and.b   #1,@(r0,gbr)
        tst.b   #1,@(r0,gbr)
        lds.l   @r1+,pr
        sts.l   pr,@-r2
        stc.l   gbr,@-r2
        ldc.l   @r1+,gbr
        ldc.l   @r1+,sr
        bt      past_bf
        bf      past_bf
        nop
past_bf:
        bra     past_bra
        nop
        nop
past_bra:
        bsr     subroutine
        nop
        mov.l   subroutine_address,r5
        jsr     @r5
        nop
        sleep
subroutine:
        rts
        nop

        .align 2
low_data_address:       .long   low_data
high_data_address:      .long   0x06000100
subroutine_address:     .long   subroutine
low_data:
        .long   0x00010002, 0x00000003, 0x00000004, 0x00000000, 0x000000F0
