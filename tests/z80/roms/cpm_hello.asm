; A small CP/M program for the harness: a greeting through BDOS 9, the 20th Fibonacci number
; printed digit by digit through BDOS 2, a closing line, then the return to CP/M.
bdos:   equ 5

        org 0x100
        ld de,greeting
        ld c,9
        call bdos

        ; fib(20) in HL by iteration
        ld hl,0
        ld de,1
        ld b,20
fib:    push de
        add hl,de
        ex de,hl
        pop hl
        djnz fib
        ; HL = fib(20): print it in decimal, the digits pushed from the lowest
        ld b,0
digit:  ld a,0
        ld c,16
        ; divide HL by 10, remainder in A
div:    add hl,hl
        rla
        cp 10
        jr c,nosub
        sub 10
        inc l
nosub:  dec c
        jr nz,div
        add a,'0'
        push af
        inc b
        ld a,h
        or l
        jr nz,digit
print:  pop af
        push bc
        ld e,a
        ld c,2
        call bdos
        pop bc
        djnz print

        ld de,closing
        ld c,9
        call bdos
        ret

greeting: defm "CP/M OK\r\n$"
closing:  defm "\r\ndone!\r\n$"
