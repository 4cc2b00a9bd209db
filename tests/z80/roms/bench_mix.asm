; A steady Z80 workload for the benchmark: a bitwise CRC-16 over 256 bytes of RAM (shifts,
; rotates, conditional jumps, DJNZ, stack), then index-register loads and stores, a call, a
; block move and the exchanges; forever. Code and data stay below 0x2000, so it runs the same
; over the console's RAM and over the flat memory.
        org 0
start:  ld sp,0x1f00
        ld ix,0x1800
        ld iy,0x1900
outer:  ld hl,0x1000
        ld bc,0x0100
        ld de,0xffff
crc:    ld a,(hl)
        xor e
        ld e,a
        push bc
        ld b,8
shift:  srl d
        rr e
        jr nc,noxor
        ld a,d
        xor 0xa0
        ld d,a
        ld a,e
        xor 0x01
        ld e,a
noxor:  djnz shift
        pop bc
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,crc
        ld (ix+2),e
        ld (ix+3),d
        ld a,(iy+5)
        add a,(ix+2)
        ld (iy+5),a
        call mix
        ld hl,0x1000
        ld de,0x1400
        ld bc,64
        ldir
        bit 3,(hl)
        set 1,(ix+4)
        ex af,af'
        exx
        exx
        ex af,af'
        ld hl,0x1000
        inc (hl)
        jp outer
mix:    push hl
        ld hl,0x1234
        add hl,de
        sbc hl,bc
        pop hl
        ret
