| A CD BIOS whose programs keep every part of the CD side busy, for the save-state tests: what
| the machine holds after any frame depends on the sub 68000's registers and interrupts, the
| drive's position, the controller's buffer and transfers, the timer, the stopwatch, the PCM
| chip's play address, both word RAM layouts and the backup RAM.
|
| The main 68000 copies the sub program into PRG RAM, gives word RAM (2M) to the sub CPU,
| releases it, then folds the sub's count into work RAM for ever. The sub 68000 plays a looped
| ramp on PCM channel 0, takes the timer (level 3, which counts into the backup RAM) and the
| drive's reports (level 4), then:
| - phase 1: plays the data track from its start and takes 40 sectors, each moved into PRG RAM by
|   the controller's transfer, logging its header, the stopwatch, the PCM address and both
|   interrupt counts, and its sum into word RAM;
| - phase 2: asks the drive where track 2 starts (the last track, when there is none), turns
|   the decoder off, plays from there, takes word RAM in 1M, and then, stopped until each
|   interrupt, logs the drive's position reports and writes its count into its word RAM bank.
        .equ    SUB_IMAGE, 0x1000               | where the sub program sits in this image
        .equ    GA_MAIN, 0xA12000               | the gate array, main side
        .equ    GA_SUB, 0xFF8000                | the gate array, sub side
        .equ    SECTOR_COPY, 0x10000            | the sectors' ring of 8 in PRG RAM
        .equ    TIMER_COUNT, 0x20000            | the sub program's variables in PRG RAM
        .equ    CDD_COUNT, 0x20002
        .equ    PLAY_COMMAND, 0x20010
        .equ    LOG, 0x21000                    | 64 entries of 16 bytes
        .equ    PHASE_1_SECTORS, 40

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
        .ascii  "VESK DUO STATE TEST BIOS                        "
        .ascii  "VESK DUO STATE TEST BIOS                        "

        .org    0x200
main_start:
        move.w  #0x2700, %sr
        lea     GA_MAIN, %a5
        bsr.w   load_sub_program
        move.b  #2, 0x03(%a5)                   | DMNA: word RAM to the sub CPU
        move.b  #1, 0x01(%a5)                   | SRES rises: the sub CPU resets and runs
        lea     0xFF1000, %a0
main_busy:
        move.w  0x2E(%a5), %d0                  | the sub CPU's count
        add.w   %d0, %d5
        eor.w   %d5, %d4
        move.w  %d3, %d1
        andi.w  #0x7FE, %d1
        move.w  %d4, 0(%a0,%d1.w)
        addq.l  #2, %d3
        bra.s   main_busy

main_idle:
        rte

        .include "main_loads_sub.inc"

| ---- The sub program, copied to PRG RAM 0: every address below is its PRG-RAM address ----
        .org    SUB_IMAGE
sub_image:
        .long   0x00080000                      | supervisor stack: the top of PRG RAM
        .long   sub_start - sub_image
        .rept   25
        .long   sub_idle - sub_image
        .endr
        .long   timer_handler - sub_image       | 27: level 3
        .long   cdd_handler - sub_image         | 28: level 4
        .rept   35
        .long   sub_idle - sub_image
        .endr

sub_start:
        move.w  #0x2700, %sr
        lea     GA_SUB, %a5
        moveq   #0, %d6                         | the count
        bsr.w   set_up_controller

        lea     0xFF0001, %a0                   | the PCM registers, register r at 2r
        move.b  #0xC0, 0x0E(%a0)                | ON, channel 0
        move.b  #0xFF, 0x00(%a0)                | envelope
        move.b  #0xFF, 0x02(%a0)                | pan
        move.b  #0x00, 0x04(%a0)                | step 0x0800: a byte a sample
        move.b  #0x08, 0x06(%a0)
        move.b  #0x00, 0x08(%a0)                | loop address 0
        move.b  #0x00, 0x0A(%a0)
        move.b  #0x00, 0x0C(%a0)                | start 0
        move.b  #0x80, 0x0E(%a0)                | ON, wave bank 0
        lea     0xFF2001, %a0                   | the wave RAM window, a byte a word
        moveq   #0, %d0
        move.w  #254, %d7
2:      move.b  %d0, (%a0)
        addq.l  #2, %a0
        addq.b  #1, %d0
        andi.b  #0x7F, %d0
        dbra    %d7, 2b
        move.b  #0xFF, (%a0)                    | the loop marker
        move.b  #0xFE, 0xFF0011                 | channel 0 on

        move.b  #0xFF, 0x31(%a5)                | the timer
        move.b  #0x18, 0x33(%a5)                | levels 3 and 4
        lea     play_start(%pc), %a0            | the drive: play from 00:02:00
        bsr.w   send_command
        move.w  #0x2200, %sr

read_loop:
        bsr.w   take_sector
        move.w  %d6, %d0                        | the copy's place: sector count & 7
        andi.w  #7, %d0
        lsl.w   #8, %d0
        addi.w  #SECTOR_COPY / 8, %d0
        bsr.w   transfer_sector
        move.w  %d6, %d0                        | the same place, in bytes
        andi.w  #7, %d0
        moveq   #11, %d7
        lsl.l   %d7, %d0
        movea.l %d0, %a0
        adda.l  #SECTOR_COPY, %a0
        bsr.w   sum_sector
        move.w  %d0, %d3

        bsr.w   log_entry
        move.l  %d1, (%a2)+                     | the header
        move.w  0x0C(%a5), (%a2)+               | the stopwatch
        move.b  0xFF0023, (%a2)+                | PCM channel 0's address
        move.b  0xFF0021, (%a2)+
        move.w  TIMER_COUNT, (%a2)+
        move.w  CDD_COUNT, (%a2)+
        move.w  %d2, (%a2)+                     | the block pointer
        lea     0x080000, %a3                   | the sum into word RAM (2M)
        move.w  %d6, %d0
        andi.w  #0xFFF, %d0
        add.w   %d0, %d0
        move.w  %d3, 0(%a3,%d0.w)
        addq.w  #1, %d6
        move.w  %d6, 0x2E(%a5)                  | comm status 7: the count
        cmpi.w  #PHASE_1_SECTORS, %d6
        bne.w   read_loop

        lea     report_track_2(%pc), %a0
        bsr.w   send_command
4:      cmpi.b  #5, 0x39(%a5)                   | the answer of that report
        bne.s   4b
        lea     PLAY_COMMAND, %a1               | play from the start it gives
        move.b  #3, (%a1)+
        move.b  #0, (%a1)+
        move.b  0x3A(%a5), (%a1)+
        move.b  0x3B(%a5), (%a1)+
        move.b  0x3C(%a5), (%a1)+
        move.b  0x3D(%a5), (%a1)+
        move.b  0x3E(%a5), %d0
        andi.b  #7, %d0                         | without the data track's flag
        move.b  %d0, (%a1)+
        move.b  0x3F(%a5), (%a1)+
        clr.b   (%a1)+
        clr.b   (%a1)+
        move.b  #0x0A, 0x05(%a5)                | CTRL0: the decoder off
        move.b  #0x00, 0x07(%a5)
        lea     PLAY_COMMAND, %a0
        bsr.w   send_command
        move.b  #0x04, 0x03(%a5)                | word RAM in 1M: bank 1 is ours

play_loop:
        stop    #0x2200                         | until the timer or the drive
        lea     report_position(%pc), %a0
        bsr.w   send_command
        bsr.w   log_entry
        move.l  0x38(%a5), (%a2)+               | the drive's status
        move.l  0x3C(%a5), (%a2)+
        move.w  0x40(%a5), (%a2)+
        move.w  0x0C(%a5), (%a2)+               | the stopwatch
        move.b  0xFF0023, (%a2)+                | PCM channel 0's address
        move.b  0xFF0021, (%a2)+
        move.w  TIMER_COUNT, (%a2)+
        lea     0x0C0000, %a3                   | the count into our 1M bank
        move.w  %d6, %d0
        andi.w  #0xFFF, %d0
        add.w   %d0, %d0
        move.w  %d6, 0(%a3,%d0.w)
        addq.w  #1, %d6
        move.w  %d6, 0x2E(%a5)
        bra.s   play_loop

| log_entry: a2 = the log entry of the count d6.
log_entry:
        move.w  %d6, %d0
        andi.w  #0x3F, %d0
        lsl.w   #4, %d0
        lea     LOG, %a2
        adda.w  %d0, %a2
        rts

        .include "cd_sub_routines.inc"

| The timer: a count, its low byte into backup-RAM cell 0x100 + (count & 0x3F).
timer_handler:
        movem.l %d0/%a0, -(%sp)
        addq.w  #1, TIMER_COUNT
        move.w  TIMER_COUNT, %d0
        andi.w  #0x3F, %d0
        add.w   %d0, %d0
        lea     0xFE0201, %a0
        move.b  TIMER_COUNT + 1, 0(%a0,%d0.w)
        movem.l (%sp)+, %d0/%a0
        rte

cdd_handler:
        addq.w  #1, CDD_COUNT
        rte

sub_idle:
        rte

play_start:
        dc.b    3, 0, 0, 0, 0, 2, 0, 0, 0, 0
report_track_2:
        dc.b    2, 0, 0, 5, 0, 2, 0, 0, 0, 0
report_position:
        dc.b    2, 0, 0, 0, 0, 0, 0, 0, 0, 0
        .balign 2
sub_image_end:
