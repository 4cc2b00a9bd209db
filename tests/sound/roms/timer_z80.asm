; A Z80 sound driver that waits on the YM2612's timer B, as real drivers pace their music: it
; starts the timer with its flag, and for each overflow clears the flag and counts it at
; 0x1000; after 100 overflows it sets 0x1001.
        org 0
        di
        ld sp, 0x1F00
        xor a
        ld (0x1000), a
        ld (0x1001), a
        ld a, 0x26              ; timer B 0xC0: 64 x 16 x 144 clocks, 19.2 ms NTSC
        ld (0x4000), a
        ld a, 0xC0
        ld (0x4001), a
        ld a, 0x27              ; timer B running, its flag enabled
        ld (0x4000), a
        ld a, 0x0A
        ld (0x4001), a
wait:   ld a, (0x4000)
        and 2
        jr z, wait
        ld a, 0x2A              ; the flag cleared, the timer running on
        ld (0x4001), a
        ld hl, 0x1000
        inc (hl)
        ld a, (hl)
        cp 100
        jr nz, wait
        ld a, 1
        ld (0x1001), a
idle:   jr idle
