; A CP/M exerciser of our own for the harness: each instruction of the table below is copied
; into the slot and run with every A, operands in steps of 32 (in B, at (HL) and at (IX+5) /
; (IY+5)) and F all clear or all set; the flags and results are folded into a 16-bit hash that
; is printed at the end. The hash is this core's own, so the program guards against a change
; of behaviour (the dispatch, the tables) and gives a whole-program workload to time.
bdos:   equ 5

        org 0x100
        ld sp,stack_top
        ld hl,0
        ld (hash),hl
        ld hl,table
next:   ld a,(hl)
        cp 0xff                 ; the table ends with 0xFF (no instruction here starts so)
        jr z,done
        ld de,slot
        ld bc,4
        ldir
        push hl
        call sweep
        pop hl
        jr next

done:   ld de,title
        ld c,9
        call bdos
        ld a,(hash+1)
        call hex
        ld a,(hash)
        call hex
        ld de,eol
        ld c,9
        call bdos
        ret

; Every A, operand and starting F through the slot.
sweep:  xor a
        ld (fval),a
fnext:  xor a
        ld (aval),a
anext:  xor a
        ld (oval),a
onext:  ld a,(oval)
        ld b,a
        ld (mem),a
        ld hl,mem
        ld ix,mem-5
        ld iy,mem-5
        ld a,(fval)
        ld e,a
        ld a,(aval)
        ld d,a
        push de
        pop af
slot:   nop
        nop
        nop
        nop
        push af
        pop de
        call fold
        ld d,b
        ld a,(mem)
        ld e,a
        call fold
        ex de,hl
        call fold
        ld a,(oval)
        add a,32
        ld (oval),a
        jr nz,onext
        ld a,(aval)
        inc a
        ld (aval),a
        jr nz,anext
        ld a,(fval)
        cpl
        ld (fval),a
        or a
        jr nz,fnext
        ret

; hash = (hash rotated left by one) + DE
fold:   push hl
        ld hl,(hash)
        add hl,hl
        jr nc,fold1
        inc l
fold1:  ld a,l
        add a,e
        ld l,a
        ld a,h
        adc a,d
        ld h,a
        ld (hash),hl
        pop hl
        ret

; A as two hex digits through BDOS 2.
hex:    push af
        rrca
        rrca
        rrca
        rrca
        call digit
        pop af
digit:  and 0x0f
        add a,0x90
        daa
        adc a,0x40
        daa
        ld e,a
        ld c,2
        jp bdos

title:  defm "exercise $"
eol:    defm "\r\n$"

; Four bytes per instruction, padded with NOPs.
table:
        db 0x80,0,0,0,    0x88,0,0,0,    0x90,0,0,0,    0x98,0,0,0         ; ADD/ADC/SUB/SBC A,B
        db 0xa0,0,0,0,    0xa8,0,0,0,    0xb0,0,0,0,    0xb8,0,0,0         ; AND/XOR/OR/CP B
        db 0x86,0,0,0,    0x8e,0,0,0,    0x96,0,0,0,    0x9e,0,0,0         ; ... (HL)
        db 0xa6,0,0,0,    0xae,0,0,0,    0xb6,0,0,0,    0xbe,0,0,0
        db 0xdd,0x86,5,0, 0xdd,0x9e,5,0, 0xfd,0xa6,5,0, 0xfd,0xbe,5,0      ; ... (IX+5), (IY+5)
        db 0xce,0x5a,0,0, 0xde,0xa5,0,0, 0xee,0x5a,0,0, 0xfe,0xa5,0,0      ; immediates
        db 0x04,0,0,0,    0x05,0,0,0,    0x3c,0,0,0,    0x3d,0,0,0         ; INC/DEC B, A
        db 0x34,0,0,0,    0x35,0,0,0,    0xdd,0x34,5,0, 0xfd,0x35,5,0      ; INC/DEC (HL), (IX+5)
        db 0x07,0,0,0,    0x0f,0,0,0,    0x17,0,0,0,    0x1f,0,0,0         ; RLCA RRCA RLA RRA
        db 0x27,0,0,0,    0x2f,0,0,0,    0x37,0,0,0,    0x3f,0,0,0         ; DAA CPL SCF CCF
        db 0xed,0x44,0,0, 0xed,0x67,0,0, 0xed,0x6f,0,0, 0xed,0x57,0,0      ; NEG RRD RLD LD A,I
        db 0x09,0,0,0,    0xed,0x4a,0,0, 0xed,0x42,0,0, 0xdd,0x09,0,0      ; 16-bit ADD/ADC/SBC
        db 0xcb,0x00,0,0, 0xcb,0x08,0,0, 0xcb,0x10,0,0, 0xcb,0x18,0,0      ; rotates of B
        db 0xcb,0x20,0,0, 0xcb,0x28,0,0, 0xcb,0x30,0,0, 0xcb,0x38,0,0      ; shifts of B, SLL
        db 0xcb,0x40,0,0, 0xcb,0x78,0,0, 0xcb,0x80,0,0, 0xcb,0xf8,0,0      ; BIT/RES/SET on B
        db 0xcb,0x06,0,0, 0xcb,0x1e,0,0, 0xcb,0x36,0,0, 0xcb,0x3e,0,0      ; ... on (HL)
        db 0xcb,0x46,0,0, 0xcb,0x7e,0,0, 0xcb,0x86,0,0, 0xcb,0xfe,0,0
        db 0xdd,0xcb,5,0x06, 0xdd,0xcb,5,0x1e, 0xfd,0xcb,5,0x26, 0xdd,0xcb,5,0x00 ; DDCB/FDCB
        db 0xdd,0xcb,5,0x7e, 0xdd,0xcb,5,0x47, 0xfd,0xcb,5,0xc6, 0xfd,0xcb,5,0x3f
        db 0xdd,0x84,0,0, 0xdd,0x85,0,0, 0xfd,0x24,0,0, 0xdd,0x2d,0,0      ; IXH, IXL, IYH
        db 0xff

hash:   dw 0
aval:   db 0
oval:   db 0
fval:   db 0
        db 0, 0, 0, 0, 0
mem:    db 0
        ds 64
stack_top:
