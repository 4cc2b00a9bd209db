| A busy loop over the main bus: a VDP status read and a pad read through the handler tables,
| and a work-RAM write through the 68000's fast path, forever.
        .org 0
        .long 0x00FF0000
        .long start
        .org 0x200
start:
        lea     0xC00004, %a0
        lea     0xA10003, %a1
        lea     0xFF0000, %a2
loop:
        move.w  (%a0), %d0
        move.b  (%a1), %d1
        move.w  %d0, (%a2)
        move.b  %d1, 2(%a2)
        bra.s   loop
