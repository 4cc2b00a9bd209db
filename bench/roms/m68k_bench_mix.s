| A fixed instruction mix for the 68000 benchmark: moves, arithmetic, logic, shifts, bit
| tests, branches, a subroutine call, MOVEM, and memory operands both in work RAM (the fast
| path) and through the main bus (the ROM area at 0x000000-0x3FFFFF). It loops for ever.
        .text
        .org    0
        .long   0x00FFFE00              | initial SSP: top of work RAM
        .long   start                   | initial PC
        .org    0x200
start:
        lea     0x00FF0000, %a0         | work-RAM buffer
        lea     table, %a1              | read-only table in the ROM area: through the bus
        moveq   #0, %d7
outer:
        move.w  #63, %d6                | inner count
inner:
        move.l  (%a1)+, %d0             | bus read
        move.w  (%a1)+, %d1
        add.l   %d0, %d2
        sub.w   %d1, %d3
        and.w   #0x0FF0, %d1
        or.l    %d1, %d4
        eor.l   %d2, %d4
        lsl.l   #3, %d0
        asr.w   #2, %d1
        ror.l   %d1, %d2
        move.l  %d0, (%a0)+             | work RAM
        move.w  %d1, (%a0)+
        move.l  -6(%a0), %d5
        cmp.l   %d5, %d0
        bne.s   1f
        addq.l  #1, %d7
1:      btst    #3, %d4
        beq.s   2f
        addi.w  #0x1234, %d3
2:      movem.l %d0-%d3, -(%sp)
        bsr.s   helper
        movem.l (%sp)+, %d0-%d3
        mulu.w  %d1, %d0
        tst.w   %d3
        swap    %d2
        ext.l   %d1
        dbra    %d6, inner
        lea     0x00FF0000, %a0
        lea     table, %a1
        bra.s   outer

helper:
        move.b  (%a0), %d0
        addx.l  %d1, %d2
        neg.w   %d3
        not.b   %d0
        clr.w   %d1
        rts

        .align  2
table:
        .rept   64
        .long   0x12345678, 0x9ABCDEF0
        .word   0x1357
        .endr
