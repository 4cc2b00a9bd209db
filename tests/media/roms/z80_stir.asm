; The Z80's part of the continuation test, shaped like a sound driver: interrupt mode 1,
; interrupts on, HALT until the V-interrupt. Each interrupt is counted; after it the loop
; reads a byte through the bank window and folds it into a running value; every eighth frame
; it moves the window between the cartridge and the 68000's work RAM (the bank register
; written bit by bit) and folds a whole kilobyte of it. A lost halt, bank or register shows in
; its RAM.
        org 0
        di
        im 1
        ld sp, 0x1FF0
        jp start

        defs 0x38 - $                   ; z80asm's org moves the address only: pad to the vector
        push af
        ld a, (0x1800)
        inc a
        ld (0x1800), a
        pop af
        ei
        ret

start:
        ld hl, 0x8000
        ld (0x1804), hl
        call set_bank
        ei
loop:
        halt
        ld hl, (0x1804)
        ld b, (hl)
        ld a, (0x1806)
        add a, b
        rlca
        ld (0x1806), a
        inc hl
        set 7, h
        ld (0x1804), hl
        ld a, (0x1800)
        and 7
        jr nz, loop
        call set_bank
        call sum_window
        jr loop

; Folds 1 KB of the window into the running value: long enough to be under way when the
; frame ends.
sum_window:
        ld hl, 0x8000
        ld de, 0x0400
sum_byte:
        ld a, (0x1806)
        add a, (hl)
        ld (0x1806), a
        inc hl
        dec de
        ld a, d
        or e
        jr nz, sum_byte
        ret

; Alternates the window between 0x000000 (nine 0 bits) and 0xFF8000 (nine 1 bits).
set_bank:
        ld a, (0x1808)
        xor 1
        ld (0x1808), a
        ld hl, 0x6000
        ld b, 9
bank_bit:
        ld (hl), a
        djnz bank_bit
        ret
