| The project's stand-in for the 32X's 68000 BIOS: the 256-byte vector ROM that the 68000 sees
| at 0 once a cartridge enables the adapter. Every vector leads into the cartridge through its
| 0x880000 window, to the fixed entries the test cartridge keeps at 0x280 (V-interrupt) and
| 0x2C0 (everything else).
        .equ    CARTRIDGE_WINDOW, 0x880000
        .text
        .org    0
        .long   0x00FFFE00                      | supervisor stack
        .long   CARTRIDGE_WINDOW + 0x200        | reset: the cartridge's start
        .rept   28
        .long   CARTRIDGE_WINDOW + 0x2C0
        .endr
        .long   CARTRIDGE_WINDOW + 0x280        | level 6: the V-interrupt
        .rept   33
        .long   CARTRIDGE_WINDOW + 0x2C0
        .endr
