| A small self-checking program for m68k_run's own test: it ends at "done" (0x400) with
| D0 = 1 when every check passed, else with the number of the failed check in D7.
        .text
        .org    0
        .long   0x00FFFE00              | SSP: top of work RAM
        .long   start
        .org    0x100
start:  moveq   #0, %d7
        moveq   #1, %d7                 | check 1: a rotate through X by 9 leaves a byte as it was
        move.b  #0x5A, %d1
        moveq   #9, %d2
        roxl.b  %d2, %d1
        cmpi.b  #0x5A, %d1
        bne.s   fail
        moveq   #2, %d7                 | check 2: BSET on work RAM, then BTST finds the bit
        lea     0x00FF0000, %a0
        clr.b   (%a0)
        bset    #3, (%a0)
        btst    #3, (%a0)
        beq.s   fail
        moveq   #3, %d7                 | check 3: MOVEP spreads a word over every other byte
        move.w  #0x1234, %d3
        movep.w %d3, 0(%a0)
        cmpi.b  #0x12, (%a0)
        bne.s   fail
        cmpi.b  #0x34, 2(%a0)
        bne.s   fail
        moveq   #4, %d7                 | check 4: a loop of shifts and immediates
        moveq   #0, %d4
        move.w  #99, %d6
1:      addi.l  #0x01010101, %d4
        ror.l   #8, %d4
        dbra    %d6, 1b
        cmpi.l  #0x64646464, %d4
        bne.s   fail
        moveq   #1, %d0
        bra     done
fail:   moveq   #0, %d0
        .org    0x400
done:   bra.s   done
