| Draws a known picture through the 68000 and the VDP: tiles and a palette by DMA from ROM,
| both planes' name tables and the sprite table by DMA, a scroll value through the data port,
| then waits. Uses MOVE.W, LEA and BRA only, so it runs on the earliest 68000 core.

        .text
        .org    0
rom_start:
        dc.l    0x00FFFE00              | initial SSP
        dc.l    start                   | initial PC
        .org    0x100
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)VESK 2026.DEC"
        .ascii  "VDP TEST PICTURE                                "
        .ascii  "VDP TEST PICTURE                                "
        .ascii  "GM 00000000-00"
        dc.w    0
        .ascii  "J               "
        dc.l    0, rom_end - 1, 0x00FF0000, 0x00FFFFFF
        .org    0x1F0
        .ascii  "JUE             "

        .org    0x200
| dma SOURCE, WORDS, FIRST, SECOND: a DMA from ROM with the two command words.
        .macro  dma source, words, first, second
        move.w  #0x9300 + ((\words) & 0xFF), (%a1)
        move.w  #0x9400 + (((\words) >> 8) & 0xFF), (%a1)
        move.w  #0x9500 + (((\source - rom_start) >> 1) & 0xFF), (%a1)
        move.w  #0x9600 + (((\source - rom_start) >> 9) & 0xFF), (%a1)
        move.w  #0x9700 + (((\source - rom_start) >> 17) & 0x7F), (%a1)
        move.w  #\first, (%a1)
        move.w  #\second, (%a1)
        .endm

start:
        lea     0xC00000, %a0           | data port
        lea     0xC00004, %a1           | control port
        move.w  #0x8004, (%a1)
        move.w  #0x8154, (%a1)          | display, DMA; no interrupts
        move.w  #0x8230, (%a1)          | plane A at 0xC000
        move.w  #0x832C, (%a1)          | window at 0xB000 (unused)
        move.w  #0x8407, (%a1)          | plane B at 0xE000
        move.w  #0x855E, (%a1)          | sprites at 0xBC00
        move.w  #0x8700, (%a1)          | backdrop: palette 0 colour 0
        move.w  #0x8B00, (%a1)          | full-screen scroll
        move.w  #0x8C81, (%a1)          | H40
        move.w  #0x8D3F, (%a1)          | H scroll table at 0xFC00
        move.w  #0x8F02, (%a1)          | increment 2
        move.w  #0x9001, (%a1)          | 64 x 32 planes

        dma     palette, 32, 0xC000, 0x0080
        dma     tiles, (tiles_end - tiles) / 2, 0x4020, 0x0080
        dma     plane_b, 64 * 28, 0x6000, 0x0083
        dma     plane_a, 64 * 28, 0x4000, 0x0083
        dma     sprites, (sprites_end - sprites) / 2, 0x7C00, 0x0082

        move.w  #0x7C00, (%a1)          | VRAM write at 0xFC00: H scroll
        move.w  #0x0003, (%a1)
        move.w  #0x0004, (%a0)          | plane A 4 pixels right
        move.w  #0xFFF8, (%a0)          | plane B 8 pixels left
        move.w  #0x4000, (%a1)          | VSRAM write at 0
        move.w  #0x0010, (%a1)
        move.w  #0x0002, (%a0)          | plane A 2 lines up
        move.w  #0x0000, (%a0)
idle:
        bra.s   idle

        .balign 2
palette:
        dc.w    0x0400, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0EE0, 0x0E0E, 0x0EEE
        dc.w    0x0008, 0x0080, 0x0800, 0x0088, 0x0880, 0x0808, 0x0888, 0x0444
        dc.w    0x0000, 0x0024, 0x0046, 0x0068, 0x008A, 0x02AC, 0x04CE, 0x06EE
        dc.w    0x0A00, 0x0C20, 0x0E40, 0x0E62, 0x0E84, 0x0EA6, 0x0EC8, 0x0EEA

tiles:                                  | tile 1: checker of colours 1 and 2
        .rept   4
        dc.l    0x12121212, 0x21212121
        .endr
                                        | tile 2: frame of colour 3, transparent inside
        dc.l    0x33333333
        .rept   6
        dc.l    0x30000003
        .endr
        dc.l    0x33333333
                                        | tile 3: a diagonal of colour 4
        dc.l    0x40000000, 0x04000000, 0x00400000, 0x00040000
        dc.l    0x00004000, 0x00000400, 0x00000040, 0x00000004
                                        | tile 4: solid colour 5 with a mark of colour 6
        dc.l    0x55555555, 0x55555555, 0x55566555, 0x55566555
        dc.l    0x55555555, 0x55555555, 0x55555555, 0x55555555
tiles_end:

plane_b:                                | tiles 1, 3 and 4 in both palettes
        .set    i, 0
        .rept   64 * 28
        dc.w    (1 + ((i + i / 64) % 3) * ((i + i / 64) % 3 + 1) / 2) + (((i / 64) % 2) << 13)
        .set    i, i + 1
        .endr

plane_a:                                | a high-priority frame on every fifth cell
        .set    i, 0
        .rept   64 * 28
        dc.w    (1 - ((i % 5) + 4) / 5) * (0x8002 + ((i / 64) % 2) * 0x1800)
        .set    i, i + 1
        .endr

sprites:                                | y, size and link, attributes, x (all + 128)
        dc.w    128 + 40,  0x0F01, 0x2004, 128 + 32
        dc.w    128 + 40,  0x0502, 0x0003, 128 + 96
        dc.w    128 + 100, 0x0A03, 0xA001, 128 + 160
        dc.w    128 + 150, 0x0004, 0x0802, 128 + 220
        dc.w    128 + 180, 0x0F00, 0x3804, 128 + 280
sprites_end:

        .balign 0x2000
rom_end:
