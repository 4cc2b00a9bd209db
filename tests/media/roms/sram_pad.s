| A cartridge that saves what it reads of pad 1 in its SRAM: a marker, then the pad's bytes at
| the third TH-low and TH-high steps of the six-button sequence. A three-button pad shows its
| directions there; a six-button pad its signature (low four bits 0) and then M X Y Z.
        .text
        .org    0
        .long   0x00FFFE00              | supervisor stack
        .long   start
        .rept   62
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
        lea     0x200001, %a0           | SRAM, odd bytes: offsets 1, 3, 5
        lea     0xA10003, %a1           | pad 1 data
        move.b  #0x40, 0xA10009         | TH is an output
        move.b  #0x5A, (%a0)            | the marker
loop:
        move.b  #0x00, (%a1)
        move.b  #0x40, (%a1)
        move.b  #0x00, (%a1)
        move.b  #0x40, (%a1)
        move.b  #0x00, (%a1)
        move.b  (%a1), 2(%a0)           | third TH low
        move.b  #0x40, (%a1)
        move.b  (%a1), 4(%a0)           | third TH high
        move.w  #3000, %d7              | some 60 lines: the pad's step count runs out
1:      dbra    %d7, 1b
        bra.s   loop

idle_exception:
        rte
        .org    0x400
