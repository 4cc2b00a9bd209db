| The sound test cartridge: the 68000 loads the Z80's program (which plays FM and the DAC)
| and, from the 60th V-interrupt on, plays a PSG tone of 880.8 Hz (tone 0, N = 127). Built
| with TIMER_DRIVER defined, it carries the Z80 driver that waits on timer B instead.
        .text
        .org    0
        .long   0x00FFFE00              | supervisor stack
        .long   start
        .rept   28
        .long   idle_exception
        .endr
        .long   vertical_interrupt      | level 6
        .long   idle_exception
        .rept   32
        .long   idle_exception
        .endr

        .org    0x100
        .ascii  "SEGA GENESIS    "
        .ascii  "(C)VESK 2026.DEC"
        .ascii  "SOUND TEST                                      "
        .ascii  "SOUND TEST                                      "
        .org    0x1F0
        .ascii  "JUE"

        .org    0x200
        .globl  _start
_start:
start:
        move.w  #0x2700, %sr
        lea     0xC00004, %a1
        move.w  #0x8004, (%a1)
        move.w  #0x8164, (%a1)          | display and V-interrupts on
        move.w  #0x0100, 0xA11100       | take the Z80's bus
        move.w  #0x0100, 0xA11200       | out of reset: its RAM is reachable only so
        lea     z80_program(%pc), %a0
        lea     0xA00000, %a2
        move.w  #z80_program_end - z80_program - 1, %d7
1:      move.b  (%a0)+, (%a2)+
        dbra    %d7, 1b
        move.w  #0x0000, 0xA11200       | a reset starts it at 0
        move.w  #0x0100, 0xA11200
        move.w  #0x0000, 0xA11100       | and its bus back
        clr.w   0xFF0000
        move.w  #0x2300, %sr
main_loop:
        bra.s   main_loop

vertical_interrupt:
        addq.w  #1, 0xFF0000
        cmpi.w  #60, 0xFF0000
        bne.s   1f
        move.b  #0x8F, 0xC00011         | tone 0 low bits, N = 0x7F
        move.b  #0x07, 0xC00011         | high bits
        move.b  #0x90, 0xC00011         | volume 0
1:      rte

idle_exception:
        rte

        .balign 2
z80_program:
        .ifdef TIMER_DRIVER
        .incbin "timer_z80.bin"
        .else
        .incbin "sound_z80.bin"
        .endif
z80_program_end:
        .balign 2
