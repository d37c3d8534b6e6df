# A number guessing game: input, conditions, jumps and subroutines.
10 REM Guess the number
20 RANDOMIZE
30 LET n=INT (RND*100)+1: LET tries=0
40 INPUT "Your guess (1-100)? ";g
50 LET tries=tries+1
60 IF g<n THEN PRINT g;" is too low": GO TO 40
70 IF g>n THEN PRINT g;" is too high": GO TO 40
80 PRINT "Right in ";tries;" tries!"
90 GO SUB 200
100 INPUT "Again (y/n)? ";a$
110 IF a$="y" OR a$="Y" THEN GO TO 30
120 STOP
200 FOR i=1 TO 3: BEEP 0.1,i*12: NEXT i
210 RETURN
