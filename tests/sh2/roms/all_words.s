! Every 16-bit word once, in order: the decoder test holds the opcode tables against the
! cross binutils' disassembly of it.
        .text
        .set    word, 0
        .rept   65536
        .word   word
        .set    word, word + 1
        .endr
