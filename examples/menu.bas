# The menu of a tape of lessons: saved before the lesson it loads, as the
# first of the tape's two programs (make-example.sh joins them).
10 REM Lessons in BASIC
20 CLS: PRINT "Press a key for lesson 1"
30 PAUSE 0
40 LOAD "lesson 1"
