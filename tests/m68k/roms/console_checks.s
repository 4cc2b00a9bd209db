| A cartridge that exercises the main 68000 against the real console for a few frames and
| leaves its findings in work RAM from 0xFF8000 (the offsets below; rom_test.cpp reads them).
| Only instructions of lines 1, 3, 4, 5, 6 and 7 are used: longs are stored with MOVEM. Everything up to "enable" runs with
| the interrupts masked, so its results do not depend on where the interrupts fall.
        .equ    RESULTS, 0xFF8000
        .equ    V_INTERRUPTS, 0x00      | word
        .equ    H_INTERRUPTS, 0x02      | word
        .equ    V_AFTER_DELAY, 0x04     | byte: the V counter read right after the DBRA loop
        .equ    V_AT_ENABLE, 0x05       | byte: the V counter just before SR = 0x2000
        .equ    DELAY_COUNTER, 0x06     | word: the DBRA counter after the loop
        .equ    BUS_HELD, 0x08          | byte: 0xA11100 right after the first request
        .equ    BUS_RELEASED, 0x09      | byte: 0xA11100 once the Z80 owns its bus
        .equ    BUS_AFTER_8, 0x0A       | bytes: 0xA11100 read 8, 16 and 24 cycles after a
        .equ    BUS_AFTER_16, 0x0B      |   request made while the Z80 ran
        .equ    BUS_AFTER_24, 0x0C
        .equ    Z80_MARK, 0x0D          | byte: Z80 RAM 0x1000, written by the Z80 program
        .equ    PAD_READS, 0x10         | 8 bytes: the 6-button cycle, TH high then low, x4
        .equ    MOVEM_OUT, 0x20         | 13 longs: D0-D7/A0-A4 after the round trip
        .equ    SP_BEFORE, 0x54
        .equ    SP_AFTER, 0x58
        .equ    TRAP_SR_INSIDE, 0x60    | word
        .equ    TRAP_STACKED_SR, 0x62   | word
        .equ    TRAP_STACKED_PC, 0x64
        .equ    TRAP_RETURN, 0x68       | the address the stacked PC must hold
        .equ    TRAP_SSP, 0x6C
        .equ    USER_SP, 0x70
        .equ    USER_D7, 0x74
        .equ    USER_SR, 0x78           | word
        .equ    SR_BACK, 0x7A           | word: SR after trap #4 returned to supervisor mode
        .equ    DONE, 0x7C              | word: 0x600D once everything above is written

        .equ    MOVEM_STACK, 0xFFE000
        .equ    USER_STACK, 0xFFC000

        .text
        .org    0
        .long   0x00FFFE00              | supervisor stack
        .long   start
        .rept   26                      | vectors 2-27
        .long   ignore
        .endr
        .long   h_interrupt             | 28: level 4
        .long   ignore
        .long   v_interrupt             | 30: level 6
        .long   ignore
        .long   ignore, ignore, ignore  | 32-34: TRAP #0-#2
        .long   trap_3                  | 35
        .long   trap_4                  | 36
        .rept   27
        .long   ignore
        .endr

        .org    0x100
        .ascii  "SEGA GENESIS    "
        .ascii  "(C)VESK 2026.DEC"
        .org    0x1F0
        .ascii  "JUE "

        .org    0x200
        .globl  _start
_start:
start:
| The cycle counts are the ones rom_test.cpp adds up; the first instruction runs at cycle 0.
        move.w  #0x8A0F, 0xC00004       | 20: register 10 = 15, before line 0's counter reload
        move.w  #0x8014, 0xC00004       | 20: register 0, H-interrupts on
        move.w  #0x8164, 0xC00004       | 20: register 1, display, V-interrupts, mode 5
        move.w  #4899, %d1              | 8
delay:  dbra    %d1, delay              | 4899 x 10 + 14
        move.b  0xC00008, %d0           | the read sees cycle 49062
        lea     RESULTS, %a5
        move.b  %d0, V_AFTER_DELAY(%a5)
        move.w  %d1, DELAY_COUNTER(%a5)

| Z80 bus request handshake. After the start the 68000 holds the Z80 bus.
        lea     0xA11100, %a1
        lea     0xA11200, %a2
        move.w  #0x0100, (%a1)          | request while the 68000 already held it
        move.b  (%a1), BUS_HELD(%a5)
        lea     0xA00000, %a3           | Z80 RAM takes writes while the 68000 holds the bus
        lea     z80_program(%pc), %a4   | and the Z80 is out of reset
        moveq   #z80_program_end - z80_program - 1, %d2
1:      move.b  (%a4)+, (%a3)+
        dbra    %d2, 1b
        move.w  #0x0000, (%a2)          | a reset pulse: the Z80 starts at 0
        move.w  #0x0100, (%a2)
        move.w  #0x0000, (%a1)          | the Z80 gets its bus and runs from the next line end
        move.b  (%a1), BUS_RELEASED(%a5)
        move.w  #149, %d2
2:      dbra    %d2, 2b                 | about 1500 cycles: at least two line ends
        move.w  #0x0100, %d3
        move.w  %d3, (%a1)              | 8 cycles: the request is made at its start, t0
        move.b  (%a1), %d4              | 8: reads at t0 + 8
        move.b  (%a1), %d5              | 8: reads at t0 + 16
        move.b  (%a1), %d6              | reads at t0 + 24
        move.b  %d4, BUS_AFTER_8(%a5)
        move.b  %d5, BUS_AFTER_16(%a5)
        move.b  %d6, BUS_AFTER_24(%a5)
        move.b  0xA01000, Z80_MARK(%a5)

| A 6-button pad read. The bus request write above cleared the TH count.
        move.b  #0x40, 0xA10009         | TH is an output
        lea     0xA10003, %a1
        lea     PAD_READS(%a5), %a2
        moveq   #3, %d2
3:      move.b  #0x40, (%a1)
        move.b  (%a1), (%a2)+
        move.b  #0x00, (%a1)
        move.b  (%a1), (%a2)+
        dbra    %d2, 3b

| MOVEM round trip through A7, on a stack of its own that nothing else overwrites.
        lea     MOVEM_STACK, %sp
        movem.l %sp, SP_BEFORE(%a5)
        lea     movem_values(%pc), %a6
        movem.l (%a6), %d0-%d7/%a0-%a4
        movem.l %d0-%d7/%a0-%a4, -(%sp)
        moveq   #0, %d0
        moveq   #0, %d1
        moveq   #0, %d2
        moveq   #0, %d3
        moveq   #0, %d4
        moveq   #0, %d5
        moveq   #0, %d6
        moveq   #0, %d7
        movea.w %d0, %a0
        movea.w %d0, %a1
        movea.w %d0, %a2
        movea.w %d0, %a3
        movea.w %d0, %a4
        movem.l (%sp)+, %d0-%d7/%a0-%a4
        movem.l %sp, SP_AFTER(%a5)
        movem.l %d0-%d7/%a0-%a4, MOVEM_OUT(%a5)
        lea     0xFFFE00, %sp

| TRAP / RTE round trip from user mode and back to supervisor mode.
        lea     trap_return(%pc), %a0
        movem.l %a0, TRAP_RETURN(%a5)
        lea     USER_STACK, %a0
        move.l  %a0, %usp
        moveq   #0, %d7
        move.w  #0x0700, %sr            | user mode, CCR clear
        trap    #3
trap_return:
        move.w  %sr, USER_SR(%a5)
        movem.l %sp, USER_SP(%a5)
        movem.l %d7, USER_D7(%a5)
        trap    #4
        move.w  %sr, SR_BACK(%a5)
        move.w  #0x600D, DONE(%a5)

        move.b  0xC00008, V_AT_ENABLE(%a5)
        move.w  #0x2000, %sr
idle:   bra.s   idle

trap_3:
        move.w  %sr, TRAP_SR_INSIDE(%a5)
        move.w  (%sp), TRAP_STACKED_SR(%a5)
        move.w  2(%sp), TRAP_STACKED_PC(%a5)
        move.w  4(%sp), TRAP_STACKED_PC + 2(%a5)
        movem.l %sp, TRAP_SSP(%a5)
        moveq   #0x33, %d7
        rte

trap_4:                                 | returns to the caller in supervisor mode
        move.w  #0x2700, (%sp)
        rte

h_interrupt:
        addq.w  #1, RESULTS + H_INTERRUPTS
        rte

v_interrupt:
        addq.w  #1, RESULTS + V_INTERRUPTS
ignore:
        rte

        .even
movem_values:
        .long   0xD0000010, 0xD1000011, 0xD2000012, 0xD3000013
        .long   0xD4000014, 0xD5000015, 0xD6000016, 0xD7000017
        .long   0xA0000020, 0xA1000021, 0xA2000022, 0xA3000023, 0xA4000024

| LD A,0x5A ; LD (0x1000),A ; HALT
z80_program:
        .byte   0x3E, 0x5A, 0x32, 0x00, 0x10, 0x76
z80_program_end:
        .even
