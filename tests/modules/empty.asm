; The smallest program: its code is one ret.
global __MAIN
section .text
__MAIN:
    ret
