| A cartridge for the save-state continuation test, shaped like a demo that redraws every
| third frame. The V-interrupt counts frames; the main loop waits for the third count with
| STOP (the H-interrupts wake it in between), then redraws: a part with interrupts masked that
| writes VRAM where the previous redraw stopped (long enough to hold the V-interrupt back past
| the frame's end now and then), and a part that folds the H and V counters, the Z80's RAM and
| the H-interrupt handler's counter readings into a running value shown in CRAM. Any lost
| interrupt, counter or cycle shows in work RAM, VRAM and the picture within a few frames.
        .equ    FRAMES, 0xFF0000                | V-interrupts taken
        .equ    H_INTERRUPTS, 0xFF0002
        .equ    REDRAWS, 0xFF0004
        .equ    LAST_REDRAW, 0xFF0006           | FRAMES at the last redraw
        .equ    VRAM_AT, 0xFF000C               | where the next redraw writes
        .equ    Z80_COUNT, 0xFF000E             | the Z80's interrupt count, as last read
        .equ    H_SUM, 0xFF0010                 | V counter readings of the H-interrupt
        .equ    WAKE_UPS, 0xFF0012              | STOPs ended
        .equ    STIRRED, 0xFF0100               | 8 KB stirred by the redraws
        .equ    STIRRED_END, 0xFF2100

        .text
        .org    0
        .long   0x00FFFE00                      | supervisor stack
        .long   start
        .rept   26
        .long   idle_exception
        .endr
        .long   h_interrupt                     | level 4
        .long   idle_exception
        .long   v_interrupt                     | level 6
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
        lea     0xC00004, %a1                   | VDP control port
        lea     0xC00000, %a0                   | VDP data port
        lea     vdp_setup(%pc), %a2
        moveq   #(vdp_setup_end - vdp_setup) / 2 - 1, %d7
1:      move.w  (%a2)+, (%a1)
        dbra    %d7, 1b
        move.w  #0xC000, (%a1)                  | CRAM from 0
        move.w  #0x0000, (%a1)
        moveq   #15, %d7
2:      move.w  %d7, (%a0)
        dbra    %d7, 2b
        moveq   #0x5A, %d6                      | the running value; a restart reseeds it
        move.w  #0x2000, %sr                    | H- and V-interrupts on

main_loop:
        move.w  LAST_REDRAW, %d0
        addq.w  #3, %d0
wait:   stop    #0x2000
        addq.w  #1, WAKE_UPS
        move.w  %d0, %d1
        sub.w   FRAMES, %d1
        bgt.s   wait
        move.w  FRAMES, LAST_REDRAW
        addq.w  #1, REDRAWS

        | Masked: VRAM from the stirred RAM, at the address the previous redraw left.
        move.w  #0x2700, %sr
        move.w  VRAM_AT, %d2
        move.w  %d2, %d3
        andi.w  #0x3FFF, %d3
        ori.w   #0x4000, %d3
        move.w  %d3, (%a1)
        rol.w   #2, %d2
        andi.w  #3, %d2
        move.w  %d2, (%a1)
        move.w  %d6, %d7
        andi.w  #0x3FF, %d7
        addi.w  #0x200, %d7
        move.w  %d7, %d2
        addq.w  #1, %d2
        add.w   %d2, %d2
        add.w   %d2, VRAM_AT
        move.w  %d6, %d4
        andi.w  #0x0FFE, %d4
        lea     STIRRED, %a3
        adda.w  %d4, %a3
        adda.w  %d4, %a3
3:      move.w  (%a3), %d1
        add.w   %d6, %d1
        ror.w   #3, %d1
        move.w  %d1, (%a3)+
        move.w  %d1, (%a0)
        addq.w  #1, %d6
        cmpa.l  #STIRRED_END, %a3
        blo.s   4f
        lea     STIRRED, %a3
4:      dbra    %d7, 3b
        move.w  #0x2000, %sr

        | Unmasked: the counters and the status flags that follow the frame (V-interrupt,
        | V-blank, H-blank, DMA), as the 68000 sees them while the interrupts come and go.
        move.w  #0x07FF, %d7
5:      move.b  0xC00008, %d1                   | V counter
        add.b   %d1, %d6
        move.b  0xC00009, %d1                   | H counter
        eor.b   %d1, %d6
        move.w  0xC00004, %d1
        andi.w  #0x008E, %d1
        add.w   %d1, %d6
        rol.w   #1, %d6
        dbra    %d7, 5b
        add.w   H_SUM, %d6

        | The Z80's bus: taken, its counters read, given back.
        move.w  #0x0100, 0xA11100
6:      btst    #0, 0xA11100
        bne.s   6b
        move.b  0xA01806, %d1
        add.b   %d1, %d6
        move.b  0xA01800, Z80_COUNT + 1
        move.w  #0x0000, 0xA11100

        move.w  #0xC002, (%a1)                  | CRAM colour 1 shows the running value
        move.w  #0x0000, (%a1)
        move.w  %d6, (%a0)
        bra     main_loop

h_interrupt:
        addq.w  #1, H_INTERRUPTS
        move.w  %d0, -(%sp)
        move.b  0xC00008, %d0
        add.b   %d0, H_SUM + 1
        move.w  (%sp)+, %d0
        rte

v_interrupt:
        addq.w  #1, FRAMES
        rte

idle_exception:
        rte

        .balign 2
vdp_setup:
        | H-interrupts every 24 lines, display and V-interrupts on, H40.
        .word   0x8014, 0x8174, 0x8230, 0x8407, 0x8578, 0x8700, 0x8A17, 0x8C81, 0x8D3F, 0x8F02, 0x9001
vdp_setup_end:
        .org    0x800
