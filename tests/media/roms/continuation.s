| A cartridge for the save-state continuation test: the V-interrupt counts frames and writes
| CRAM, the main loop stirs work RAM with a running value kept in D6 and writes VRAM, so every
| frame leaves a different machine behind.
        .text
        .org    0
        .long   0x00FFFE00              | supervisor stack
        .long   start
        .rept   26
        .long   idle_exception
        .endr
        .long   idle_exception          | level 4 (H-interrupt)
        .long   idle_exception
        .long   vertical_interrupt      | level 6
        .long   idle_exception
        .rept   32
        .long   idle_exception
        .endr

        .org    0x100
        .ascii  "SEGA GENESIS    "
        .ascii  "(C)VESK 2026.DEC"
        .org    0x1F0
        .ascii  "JUE"

        .org    0x200
        .globl  _start
_start:
start:
        move.w  #0x2700, %sr
        lea     0xC00004, %a1           | VDP control port
        lea     0xC00000, %a0           | VDP data port
        lea     vdp_setup(%pc), %a2
        moveq   #(vdp_setup_end - vdp_setup) / 2 - 1, %d7
1:      move.w  (%a2)+, (%a1)
        dbra    %d7, 1b
        move.w  #0xC000, (%a1)          | CRAM from 0
        move.w  #0x0000, (%a1)
        moveq   #15, %d7
2:      move.w  %d7, (%a0)
        dbra    %d7, 2b
        move.w  #0x4000, (%a1)          | then VRAM from 0, for both processors' data
        move.w  #0x0000, (%a1)
        moveq   #0x5A, %d6              | the running value; a restart reseeds it
        move.w  #0x2300, %sr            | V-interrupts on

main_loop:
        lea     0xFF0100, %a3
        move.w  #0x0FFF, %d7
3:      move.w  (%a3), %d1              | stir work RAM with the running value
        addq.w  #3, %d1
        addq.w  #1, %d6
        move.w  %d6, (%a3)+
        move.w  %d1, (%a0)
        addq.w  #1, 0xFF0004            | loop counter
        dbra    %d7, 3b
        bra.s   main_loop

vertical_interrupt:
        addq.w  #1, 0xFF0000
        move.w  #0xC002, 0xC00004       | CRAM colour 1 follows the frames
        move.w  #0x0000, 0xC00004
        move.w  0xFF0000, 0xC00000
        rte

idle_exception:
        rte

vdp_setup:
        .word   0x8004, 0x8174, 0x8230, 0x8407, 0x8578, 0x8700, 0x8C81, 0x8D3F, 0x8F02, 0x9001
vdp_setup_end:
        .org    0x400
