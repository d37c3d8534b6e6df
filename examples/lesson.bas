# The lesson that the menu loads, the tape's second program.
10 REM Lesson 1: the eight colours
20 FOR c=0 TO 7
30 PRINT PAPER c; INK 9;" Colour ";c;" "
40 NEXT c
