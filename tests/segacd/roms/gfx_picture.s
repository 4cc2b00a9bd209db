| A sub program for PRG RAM that has the graphics chip draw a rotated and scaled picture: two
| 16 x 16 stamps of an "F" in a frame, a 256 x 256-dot map of them that repeats, each map
| entry with its own rotation and flip (the eight of them in turn along a row, shifted by three
| a row), traced at 30 degrees and 0.75 map dots an image dot around the map's centre into a
| 128 x 128-dot image of 16 x 16 cells. When the chip is done the sub CPU raises its flag.
|
| Word RAM (2M, the sub CPU's 0x080000): the stamps at 0x80, the map at 0x8000, the trace
| vectors at 0xC000, the image at 0x10000.
        .equ    GA_SUB, 0xFF8000
        .equ    WORD_RAM, 0x080000

        .text
        .org    0
        .long   0x00080000                      | supervisor stack: the top of PRG RAM
        .long   start
        .rept   62
        .long   idle
        .endr

start:
        move.w  #0x2700, %sr
        lea     GA_SUB, %a5
        lea     stamps(%pc), %a0                | stamps 1 and 2
        lea     WORD_RAM + 0x80, %a1
        move.w  #256 / 2 - 1, %d0
1:      move.w  (%a0)+, (%a1)+
        dbra    %d0, 1b

        lea     WORD_RAM + 0x8000, %a1          | the map, row by row
        moveq   #0, %d1                         | row
2:      moveq   #0, %d2                         | column
3:      move.w  %d1, %d3                        | flip and rotation: (column + 3 x row) & 7
        mulu    #3, %d3
        add.w   %d2, %d3
        andi.w  #7, %d3
        ror.w   #3, %d3                         | into bits 13-15
        move.w  %d1, %d4                        | stamp 1 or 2, a checkerboard
        eor.w   %d2, %d4
        andi.w  #1, %d4
        addq.w  #1, %d4
        or.w    %d4, %d3
        move.w  %d3, (%a1)+
        addq.w  #1, %d2
        cmpi.w  #16, %d2
        bne.s   3b
        addq.w  #1, %d1
        cmpi.w  #16, %d1
        bne.s   2b

        lea     traces(%pc), %a0                | the trace vectors
        lea     WORD_RAM + 0xC000, %a1
        move.w  #128 * 4 - 1, %d0
4:      move.w  (%a0)+, (%a1)+
        dbra    %d0, 4b

        move.w  #1, 0x58(%a5)                   | RPT; 16-dot stamps, 256-dot map
        move.w  #0x8000 / 4, 0x5A(%a5)
        move.w  #15, 0x5C(%a5)                  | 16 cells high
        move.w  #0x10000 / 4, 0x5E(%a5)
        move.w  #0, 0x60(%a5)
        move.w  #128, 0x62(%a5)
        move.w  #128, 0x64(%a5)
        move.w  #0xC000 / 4, 0x66(%a5)          | the trace base: the chip starts
5:      btst    #7, 0x58(%a5)                   | busy
        bne.s   5b
        move.b  #1, 0x0F(%a5)                   | the sub CPU's flag
6:      bra.s   6b

idle:
        rte

        .balign 2
| A stamp's dot (x, y) is in byte (x / 8) x 64 + y x 4 + (x mod 8) / 2, the high nibble for
| an even x. Colours: 1 the frame, 6 or 7 the ground, 2 or 4 the letter, 3 or 5 its dot.
stamps:
| stamp 1, dots 0-7: 16 lines of 4 bytes
        .byte   0x11, 0x11, 0x11, 0x11
        .byte   0x16, 0x66, 0x66, 0x66
        .byte   0x16, 0x22, 0x22, 0x22
        .byte   0x16, 0x22, 0x22, 0x22
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x22, 0x22
        .byte   0x16, 0x22, 0x22, 0x22
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x22, 0x66, 0x66
        .byte   0x16, 0x66, 0x66, 0x66
        .byte   0x11, 0x11, 0x11, 0x11
| stamp 1, dots 8-15: 16 lines of 4 bytes
        .byte   0x11, 0x11, 0x11, 0x11
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x22, 0x22, 0x66, 0x61
        .byte   0x22, 0x22, 0x66, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x22, 0x66, 0x66, 0x61
        .byte   0x22, 0x66, 0x66, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x66, 0x66, 0x33, 0x61
        .byte   0x66, 0x66, 0x33, 0x61
        .byte   0x66, 0x66, 0x66, 0x61
        .byte   0x11, 0x11, 0x11, 0x11
| stamp 2, dots 0-7: 16 lines of 4 bytes
        .byte   0x11, 0x11, 0x11, 0x11
        .byte   0x17, 0x77, 0x77, 0x77
        .byte   0x17, 0x44, 0x44, 0x44
        .byte   0x17, 0x44, 0x44, 0x44
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x44, 0x44
        .byte   0x17, 0x44, 0x44, 0x44
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x44, 0x77, 0x77
        .byte   0x17, 0x77, 0x77, 0x77
        .byte   0x11, 0x11, 0x11, 0x11
| stamp 2, dots 8-15: 16 lines of 4 bytes
        .byte   0x11, 0x11, 0x11, 0x11
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x44, 0x44, 0x77, 0x71
        .byte   0x44, 0x44, 0x77, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x44, 0x77, 0x77, 0x71
        .byte   0x44, 0x77, 0x77, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x77, 0x77, 0x55, 0x71
        .byte   0x77, 0x77, 0x55, 0x71
        .byte   0x77, 0x77, 0x77, 0x71
        .byte   0x11, 0x11, 0x11, 0x11

| Line l from image dot (-64, l - 64) about the centre (128, 128): a step of
| (0.6495, 0.375) map dots a dot (1330 and 768 in 2048ths), the line start moving by
| (-0.375, 0.6495) a line; starts in eighths of a dot.
traces:
        .set    line, 0
        .rept   128
        .word   883 - 3 * line, 499 + (line * 1330) / 256, 1330, 768
        .set    line, line + 1
        .endr
