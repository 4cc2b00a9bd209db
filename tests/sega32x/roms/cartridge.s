| The test cartridge's 68000 part. It starts in Genesis mode from its own vectors, finds the
| adapter's "MARS", draws the VDP's picture (a red band on plane A over a transparent rest),
| enables the adapter and releases the SH2s, and goes on from the cartridge's 0x880000 window,
| where the vector ROM's entries lead. Every V-interrupt it counts a frame, sends the count to
| the master (communication word 0x20) and keeps both SH2s' answers (0x22, 0x24) in work RAM.
| The SH2 program follows at ROM 0x2000 (sh2_program.s), as its 32X header at 0x400 says.
        .equ    WINDOW, 0x880000
        .equ    FRAMES, 0xFF0000                | V-interrupts taken
        .equ    MASTER_ANSWER, 0xFF0002
        .equ    SLAVE_TOGGLES, 0xFF0004
        .equ    COMM, 0xA15120
        .equ    SH2_PROGRAM, 0x2000

        .text
        .org    0
        .long   0x00FFFE00                      | supervisor stack
        .long   start
        .rept   62
        .long   WINDOW + exception
        .endr

        .org    0x100
        .ascii  "SEGA 32X        "
        .ascii  "(C)VESK 2026.DEC"
        .ascii  "VESK DUO 32X TEST                               "
        .ascii  "VESK DUO 32X TEST                               "
        .org    0x1F0
        .ascii  "JUE"

        .org    0x200
        .globl  _start
_start:
start:
        move.w  #0x2700, %sr
        cmp.l   #0x4D415253, 0xA130EC           | "MARS": the adapter is there
        bne.s   start
        lea     0xC00004, %a1                   | VDP control port
        lea     0xC00000, %a0                   | VDP data port
        lea     vdp_setup(%pc), %a2
        moveq   #(vdp_setup_end - vdp_setup) / 2 - 1, %d7
1:      move.w  (%a2)+, (%a1)
        dbra    %d7, 1b
        move.l  #0xC0000000, (%a1)              | CRAM 0: backdrop black, colour 1 red
        move.w  #0x0000, (%a0)
        move.w  #0x000E, (%a0)
        move.l  #0x40200000, (%a1)              | VRAM 0x0020: tile 1, all colour 1
        moveq   #15, %d7
2:      move.w  #0x1111, (%a0)
        dbra    %d7, 2b
        move.l  #0x46000003, (%a1)              | plane A rows 12-15 (VRAM 0xC600): tile 1
        move.w  #4 * 64 - 1, %d7
3:      move.w  #0x0001, (%a0)
        dbra    %d7, 3b
        move.b  #0x03, 0xA15101                 | ADEN, and RES: the SH2s start their boot ROMs
        jmp     (WINDOW + running).l            | the cartridge is at 0x880000 from here on

        .org    0x280
v_interrupt:
        addq.w  #1, FRAMES
        move.w  FRAMES, COMM
        move.w  COMM + 2, MASTER_ANSWER
        move.w  COMM + 4, SLAVE_TOGGLES
        rte

        .org    0x2C0
exception:
        bra.s   exception

running:
        move.w  #0x474F, COMM + 6               | "GO" to the slave
        move.w  #0x8174, (%a1)                  | display and V-interrupt on
        move.w  #0x2000, %sr
4:      bra.s   4b

vdp_setup:
        .word   0x8004, 0x8134, 0x8230, 0x8407, 0x8578, 0x8700, 0x8A00, 0x8B00
        .word   0x8C81, 0x8D3F, 0x8F02, 0x9001, 0x9100, 0x9200
vdp_setup_end:

        .org    0x400                           | the 32X header: the SH2 program's place
        .ascii  "VESK"
        .long   SH2_PROGRAM                     | ROM offset
        .long   0x06000000                      | where it runs
        .long   0x2000                          | its size in bytes

        .org    SH2_PROGRAM - 1
        .byte   0
