| Echoes controller port 1: each pass reads the port's data byte (TH high: C B Right Left Down
| Up, active low), keeps it at 0xFF0000 and shows it as the backdrop colour.

        .text
        .org    0
        dc.l    0x00FFFE00              | initial SSP
        dc.l    start                   | initial PC
        .org    0x100
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)VESK 2026.DEC"
        .ascii  "PAD ECHO TEST                                   "
        .ascii  "PAD ECHO TEST                                   "
        .ascii  "GM 00000000-00"
        dc.w    0
        .ascii  "J               "
        dc.l    0, rom_end - 1, 0x00FF0000, 0x00FFFFFF
        .org    0x1F0
        .ascii  "JUE             "

        .org    0x200
start:
        lea     0xC00000, %a0           | data port
        lea     0xC00004, %a1           | control port
        move.w  #0x8004, (%a1)
        move.w  #0x8144, (%a1)          | display on, no interrupts
        move.w  #0x8700, (%a1)          | backdrop: palette 0 colour 0
        move.w  #0x8C81, (%a1)          | H40
        move.w  #0x8F02, (%a1)          | increment 2
loop:
        move.b  0xA10003, %d0
        move.b  %d0, 0xFF0000
        move.l  #0xC0000000, (%a1)      | CRAM address 0
        not.w   %d0
        and.w   #0x003F, %d0            | a pressed button lights a colour bit
        lsl.w   #2, %d0
        move.w  %d0, (%a0)
        bra     loop
rom_end:
