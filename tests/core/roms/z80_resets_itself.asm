; Points the Z80's window at 0xA10000 and writes 0 to 0xA11200 through it: the Z80 resets
; itself from inside one of its own memory writes.
        org 0
        ld hl, 0x6000
        ld (hl), 0      ; bit 15 of the bank, first written
        ld (hl), 1
        ld (hl), 0
        ld (hl), 0
        ld (hl), 0
        ld (hl), 0
        ld (hl), 1
        ld (hl), 0
        ld (hl), 1      ; bit 23: bank 0xA10000
        xor a
        ld (0x9200), a  ; 0xA11200: Z80 reset line low
spin:   jr spin
