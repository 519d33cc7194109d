; The start-up benchmark's module: its first statement writes one byte to the
; standard output (a system call, so that nothing but start-up comes before
; it), then it ends.
global __MAIN
section .text
__MAIN:
    push ebx
    mov eax, 4          ; write
    mov ebx, 1          ; standard output
    mov ecx, byte_k
    mov edx, 1
    int 0x80
    pop ebx
    ret
section .rodata
byte_k: db "k"
