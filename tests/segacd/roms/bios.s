| The project's own CD BIOS: what the boot path of a real one must do, and no more. The main
| 68000 holds the sub 68000 off its bus, copies the sub program into PRG RAM through its
| window, leaves a word for it in the first main-to-sub comm word and releases it. The sub
| program has the drive read the sector at LBA 2 (00:02:02) into the CD controller, moves its
| 2048 bytes into PRG RAM by the controller's transfer, and answers in the sub-to-main comm
| words: 0x600D, the sector's first word, the 16-bit sum of its 1024 words, the block pointer
| where the controller put it, and the main CPU's word + 1; then it raises its flag and lights
| the green LED. The main
| 68000 draws the five words in hexadecimal, white on blue. Then both keep busy: the sub
| summing the sector again and again, the main folding the sub's count into work RAM.
        .equ    SUB_IMAGE, 0x1000               | where the sub program sits in this image
        .equ    MAIN_WORD, 0x1234               | the main CPU's word to the sub CPU
        .equ    GA_MAIN, 0xA12000               | the gate array, main side
        .equ    GA_SUB, 0xFF8000                | the gate array, sub side
        .equ    SECTOR_COPY, 0x10000            | where the sector lands in PRG RAM

        .text
        .org    0
        .long   0x00FFFE00                      | supervisor stack
        .long   main_start
        .rept   62
        .long   main_idle
        .endr

        .org    0x100
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)VESK 2026.DEC"
        .ascii  "VESK DUO TEST CD BIOS                           "
        .ascii  "VESK DUO TEST CD BIOS                           "

        .org    0x200
main_start:
        move.w  #0x2700, %sr
        lea     GA_MAIN, %a5
        bsr.w   load_sub_program
        move.w  #MAIN_WORD, 0x10(%a5)           | comm command 0
        move.b  #1, 0x01(%a5)                   | SRES rises: the sub CPU resets and runs

        lea     0xC00004, %a1                   | VDP control port
        lea     0xC00000, %a0                   | VDP data port
        lea     vdp_setup(%pc), %a2
        moveq   #(vdp_setup_end - vdp_setup) / 2 - 1, %d7
2:      move.w  (%a2)+, (%a1)
        dbra    %d7, 2b
        move.l  #0xC0000000, (%a1)              | CRAM 0: blue background, white ink
        move.w  #0x0A20, (%a0)
        move.w  #0x0EEE, (%a0)
        move.l  #0x40200000, (%a1)              | VRAM 0x0020: tiles 1-16, the hex digits
        lea     font(%pc), %a2
        move.w  #16 * 8 - 1, %d7
3:      move.b  (%a2)+, %d0
        moveq   #7, %d3
        moveq   #0, %d1
4:      lsl.l   #4, %d1
        lsl.b   #1, %d0
        bcc.s   5f
        addq.l  #1, %d1
5:      dbra    %d3, 4b
        move.l  %d1, (%a0)
        dbra    %d7, 3b

wait_for_sub:
        cmpi.b  #1, 0x0F(%a5)                   | the sub CPU's flag
        bne.s   wait_for_sub
        move.l  #0x45100003, (%a1)              | plane A (0xC000), row 10, column 8
        lea     0x20(%a5), %a2                  | comm status 0-4
        moveq   #4, %d6
6:      move.w  (%a2)+, %d0
        bsr.s   draw_word
        move.w  #0, (%a0)                       | a blank cell between words
        dbra    %d6, 6b

main_busy:
        move.w  0x2E(%a5), %d0                  | the sub CPU's count
        add.w   %d0, %d5
        eor.w   %d5, %d4
        move.w  %d4, 0xFF0000
        addq.l  #1, %d3
        bra.s   main_busy

| draw_word: d0's four hexadecimal digits at the VDP's address, tile n + 1 for digit n.
draw_word:
        moveq   #3, %d2
7:      rol.w   #4, %d0
        move.w  %d0, %d1
        andi.w  #0xF, %d1
        addq.w  #1, %d1
        move.w  %d1, (%a0)
        dbra    %d2, 7b
        rts

main_idle:
        rte

        .include "main_loads_sub.inc"

        .balign 2
vdp_setup:
        dc.w    0x8004, 0x8144, 0x8230, 0x8407, 0x8700, 0x8B00, 0x8C81, 0x8F02, 0x9001
vdp_setup_end:

| 8 x 8 digits 0-F, a bit per dot, the top row first.
font:
        dc.b    0x3C, 0x66, 0x6E, 0x76, 0x66, 0x66, 0x3C, 0x00   | 0
        dc.b    0x18, 0x38, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00   | 1
        dc.b    0x3C, 0x66, 0x06, 0x0C, 0x30, 0x60, 0x7E, 0x00   | 2
        dc.b    0x3C, 0x66, 0x06, 0x1C, 0x06, 0x66, 0x3C, 0x00   | 3
        dc.b    0x0C, 0x1C, 0x3C, 0x6C, 0x7E, 0x0C, 0x0C, 0x00   | 4
        dc.b    0x7E, 0x60, 0x7C, 0x06, 0x06, 0x66, 0x3C, 0x00   | 5
        dc.b    0x3C, 0x60, 0x7C, 0x66, 0x66, 0x66, 0x3C, 0x00   | 6
        dc.b    0x7E, 0x06, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00   | 7
        dc.b    0x3C, 0x66, 0x66, 0x3C, 0x66, 0x66, 0x3C, 0x00   | 8
        dc.b    0x3C, 0x66, 0x66, 0x3E, 0x06, 0x0C, 0x38, 0x00   | 9
        dc.b    0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00   | A
        dc.b    0x7C, 0x66, 0x66, 0x7C, 0x66, 0x66, 0x7C, 0x00   | B
        dc.b    0x3C, 0x66, 0x60, 0x60, 0x60, 0x66, 0x3C, 0x00   | C
        dc.b    0x78, 0x6C, 0x66, 0x66, 0x66, 0x6C, 0x78, 0x00   | D
        dc.b    0x7E, 0x60, 0x60, 0x7C, 0x60, 0x60, 0x7E, 0x00   | E
        dc.b    0x7E, 0x60, 0x60, 0x7C, 0x60, 0x60, 0x60, 0x00   | F

| ---- The sub program, copied to PRG RAM 0: every address below is its PRG-RAM address ----
        .org    SUB_IMAGE
sub_image:
        .long   0x00080000                      | supervisor stack: the top of PRG RAM
        .long   sub_start - sub_image
        .rept   62
        .long   sub_idle - sub_image
        .endr

sub_start:
        move.w  #0x2700, %sr
        lea     GA_SUB, %a5
        bsr.w   set_up_controller
        lea     play_command(%pc), %a0          | the drive: play from 00:02:02
        bsr.w   send_command

wait_for_sector:
        bsr.w   take_sector
        cmpi.l  #0x00020201, %d1                | the header of 00:02:02, mode 1
        bne.s   wait_for_sector
        lea     pause_command(%pc), %a0
        bsr.w   send_command
        move.w  #SECTOR_COPY / 8, %d0
        bsr.w   transfer_sector

        lea     SECTOR_COPY, %a0
        bsr.w   sum_sector
        move.w  #0x600D, 0x20(%a5)              | comm status 0-4
        move.w  SECTOR_COPY, 0x22(%a5)
        move.w  %d0, 0x24(%a5)
        move.w  %d2, 0x26(%a5)
        move.w  0x10(%a5), %d0                  | the main CPU's word, + 1
        addq.w  #1, %d0
        move.w  %d0, 0x28(%a5)
        move.b  #1, 0x0F(%a5)                   | the sub CPU's flag
        move.b  #2, 0x00(%a5)                   | the green LED: ready

sub_busy:
        lea     SECTOR_COPY, %a0
        bsr.w   sum_sector
        addq.w  #1, %d6
        move.w  %d6, 0x2E(%a5)                  | comm status 7: the count
        bra.s   sub_busy

        .include "cd_sub_routines.inc"

sub_idle:
        rte

play_command:
        dc.b    3, 0, 0, 0, 0, 2, 0, 2, 0, 0
pause_command:
        dc.b    6, 0, 0, 0, 0, 0, 0, 0, 0, 0
        .balign 2
sub_image_end:
