; The Z80's part of the sound test cartridge: it programs FM channel 1 as a sine of 440 Hz on
; the left (algorithm 7, only S4 heard), turns the DAC on to the right and feeds it a square
; wave; from the 60th V-interrupt on it keys the note off and the DAC off.
        org 0
        di
        ld sp, 0x1F00
        jp main
        defs 0x38 - $
irq:    push af
        ld a, (frames)
        inc a
        ld (frames), a
        pop af
        ei
        reti

main:   ld hl, fm_table
init:   ld a, (hl)
        cp 0xFF
        jr z, init_done
        ld (0x4000), a
        inc hl
        ld a, (hl)
        ld (0x4001), a
        inc hl
        jr init
init_done:
        ld a, 0xB6              ; channel 6 to the right only
        ld (0x4002), a
        ld a, 0x40
        ld (0x4003), a
        ld a, 0x2B              ; the DAC on
        ld (0x4000), a
        ld a, 0x80
        ld (0x4001), a
        im 1
        ei
        ld c, 0x50
loop:   ld a, (frames)
        cp 60
        jr nc, stop
        ld a, 0x2A
        ld (0x4000), a
        ld a, c
        ld (0x4001), a
        xor 0xE0                ; 0x50 and 0xB0 in turn
        ld c, a
        ld b, 100
wait:   djnz wait
        jr loop
stop:   ld a, 0x28
        ld (0x4000), a
        xor a
        ld (0x4001), a
        ld a, 0x2B
        ld (0x4000), a
        xor a
        ld (0x4001), a
idle:   jr idle

fm_table:
        defb 0x22, 0x00, 0x27, 0x00, 0x28, 0x00
        defb 0x30, 0x01, 0x34, 0x01, 0x38, 0x01, 0x3C, 0x01
        defb 0x40, 0x7F, 0x44, 0x7F, 0x48, 0x7F, 0x4C, 0x00
        defb 0x50, 0x1F, 0x54, 0x1F, 0x58, 0x1F, 0x5C, 0x1F
        defb 0x60, 0x00, 0x64, 0x00, 0x68, 0x00, 0x6C, 0x00
        defb 0x70, 0x00, 0x74, 0x00, 0x78, 0x00, 0x7C, 0x00
        defb 0x80, 0x0F, 0x84, 0x0F, 0x88, 0x0F, 0x8C, 0x0F
        defb 0xB0, 0x07, 0xB4, 0x80
        defb 0xA4, 0x24, 0xA0, 0x3B     ; block 4, F-number 1083
        defb 0x28, 0xF0
        defb 0xFF
frames: defb 0
