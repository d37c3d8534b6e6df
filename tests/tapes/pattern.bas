# Graphics and colour: embedded controls, block graphics, UDGs, odd numbers.
1 REM \{0x10}\{2}red\{0x10}\{7} and \:'\.:\a\b \* `5
5 BORDER 0: PAPER 0: INK 7: CLS
10 DEF FN r(x)=x*PI/180
20 FOR a=0 TO 359 STEP 15
30 PLOT 128,88: DRAW 80*COS FN r(a),80*SIN FN r(a)
40 NEXT a
50 CIRCLE 128,88,80
60 PRINT AT 0,0; INK 2; PAPER 6; FLASH 1;"Rays"; FLASH 0;" ~ {done}"
70 PRINT AT 21,0;"x=";1.5E-3;" y=";BIN 10110;" z=";-0.25
80 POKE USR "a",BIN 11111111: PAUSE 0
9999 SAVE "pattern" LINE 5
