# Data handling: arrays, strings, DATA and files, and every comparison.
10 DIM s$(5,8): DIM q(5)
20 RESTORE 100
30 FOR i=1 TO 5: READ s$(i),q(i): NEXT i
40 FOR i=1 TO 5
50 IF q(i)<=2 THEN PRINT s$(i);" low"
60 IF q(i)>=10 AND q(i)<>12 THEN PRINT s$(i);" plenty"
70 NEXT i
80 LPRINT "Total: ";VAL "1+2";" ";LEN s$(1);" ";CODE "A";" ";CHR$ 65;STR$ 7
90 OPEN #4,"b": CLOSE #4: LIST 10: LLIST: COPY
100 DATA "lamp",1,"rope",10,"key",2,"coin",12,"map",30
110 LET t=ABS -3+SGN 2+SQR 16+LN 1+EXP 0+ATN 0+ASN 0+ACS 1+TAN 0+PEEK 23606+IN 254
120 IF NOT INKEY$="" THEN GO TO 120
130 CLEAR 32767: NEW
