# A small program to show what lystrel makes of a tape.
10 REM Hello, Spectrum
20 BORDER 1: PAPER 1: INK 6: CLS
30 FOR n=1 TO 5
40 PRINT AT n,n;"Hello, world ";n
50 NEXT n
60 IF INKEY$="" THEN GO TO 60
