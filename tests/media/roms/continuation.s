| A cartridge for the save-state continuation test: the V-interrupt counts frames, the main
| loop stirs work RAM with a shift register and writes VRAM and CRAM, so every frame leaves a
| different machine behind.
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
        move.l  #0xC0000000, (%a1)      | CRAM from 0
        moveq   #15, %d7
        move.w  #0x0E24, %d0
2:      move.w  %d0, (%a0)
        addi.w  #0x0112, %d0
        dbra    %d7, 2b
        move.l  #0x12345678, %d6        | shift register
        lea     0xFF0100, %a3
        move.w  #0x2300, %sr            | V-interrupts on

main_loop:
        | One step of a 32-bit Galois shift register.
        lsr.l   #1, %d6
        bcc.s   3f
        eori.l  #0xA3000000, %d6
3:      move.l  %a3, %d1
        andi.w  #0x3FFC, %d1
        movea.l %d1, %a4
        adda.l  #0xFF0100, %a4
        move.l  %d6, (%a4)              | stir work RAM
        addq.l  #4, %a3
        move.w  0xFF0000, %d2           | frame counter
        andi.w  #0x0FFE, %d2
        ori.w   #0x4000, %d2            | VRAM write at the counter
        move.w  %d2, (%a1)
        move.w  #0x0000, (%a1)
        move.w  %d6, (%a0)
        addq.l  #1, 0xFF0004            | loop counter
        bra.s   main_loop

vertical_interrupt:
        addq.w  #1, 0xFF0000
        move.l  #0xC0020000, 0xC00004   | CRAM colour 1 follows the frames
        move.w  0xFF0000, 0xC00000
        rte

idle_exception:
        rte

vdp_setup:
        .word   0x8004, 0x8174, 0x8230, 0x8407, 0x8578, 0x8700, 0x8C81, 0x8D3F, 0x8F02, 0x9001
vdp_setup_end:
        .org    0x400
