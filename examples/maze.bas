# The loader of a made-up game, saved as games were: a machine code routine
# kept in a REM line, a title in colour with two user-defined graphics, and
# the game's code loaded from the next block of the tape (make-example.sh
# appends that block; lystrel does not list it).
#
# The routine in line 10 starts at 23760, the first byte after REM (a 48K
# Spectrum keeps the program from 23755 on), and prints the message that
# follows it through the ROM:
#   3E 02      ld a,2        the upper screen
#   CD 01 16   call 5633     CHAN-OPEN
#   11 DF 5C   ld de,23775   the message
#   01 0D 00   ld bc,13      its length
#   CD 3C 20   call 8252     PR-STRING
#   C9         ret
10 REM >\{2}\{0xCD}\{1}\{0x16}\{0x11}\{0xDF}\{0x5C}\{1}\{13}\{0}\{0xCD}\{0x3C}\{0x20}\{0xC9}Loading maze.
20 FOR i=0 TO 15: READ b: POKE USR "a"+i,b: NEXT i
30 BORDER 0: PAPER 0: INK 7: CLS
40 PRINT AT 8,10;"\{16}\{6}\{19}\{1}M A Z E \{16}\{4}\a\b"
50 PRINT AT 12,9;: RANDOMIZE USR 23760
60 LOAD ""CODE
70 RANDOMIZE USR 32768
80 DATA 60,126,219,255,255,219,102,60,24,60,126,255,255,126,60,24
