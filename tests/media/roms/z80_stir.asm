; The Z80's part of the continuation test: with interrupts off it counts in its RAM, folds
; the count into a running value in B and writes that to its RAM and the VDP data port.
; Starting over at 0 reseeds B, so a register left out of a state shows.
        org 0
        di
        ld b, 0x5A
        ld hl, 0x1000
loop:   inc (hl)
        ld a, (hl)
        add a, b
        rlca
        ld b, a
        inc hl
        ld (hl), a
        dec hl
        ld (0x7F00), a
        jr loop
